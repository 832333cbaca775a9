#pragma once

#include <QImage>
#include <QString>

// One accessor per picture file delivered with the program. Each loads its file on first
// use and hands out the same image for the rest of the run; a file that does not load gives
// nullptr, and the next call tries again.
namespace Pictures {

// Where the picture files lie: "resources" beside the program unless a test says otherwise.
void setFolder(const QString &folder);
QString folder();

const QImage *help_24();
const QImage *help_16();
const QImage *WitchHaticon128();
const QImage *apps_16();
const QImage *message_KO();
const QImage *message_Warning();
const QImage *message_OK();
const QImage *save_24();
const QImage *portaaperta_16();
const QImage *save_16();
const QImage *print_16();
const QImage *prefs_16();
const QImage *ref_24();
const QImage *foldr_24();
const QImage *srch_24();
const QImage *cal_24();
const QImage *vcc_leftarrow();
const QImage *vcc_rightarrow();
const QImage *PayPal();
const QImage *print_24();
const QImage *trash_24();

} // namespace Pictures
