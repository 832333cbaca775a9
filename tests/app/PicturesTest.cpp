/*
 * Tests the picture accessors, each of which loads one image file from the folder given to
 * setFolder and keeps it. A missing file yields null and is tried again on the next call, and a
 * loaded picture stays the same object even after its file is removed. Every delivered picture
 * must load at its expected size, and the two calendar arrows carry a mask in their right half.
 * The tests depend on their order, because a picture that has loaded stays cached whatever folder
 * is set later.
 */
#include "app/Pictures.h"

#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString stagedFolder()
{
    // The resources folder that the build stages beside the test program.
    return QDir(TestPaths::runDir()).filePath(QStringLiteral("resources"));
}

// Runs first: the caches fill once for the whole run.
TEST(Pictures, AMissingFileGivesNothingAndIsAskedForAgain)
{
    QTemporaryDir empty;
    Pictures::setFolder(empty.path());
    // Asked twice, because a null answer must not be remembered as final.
    EXPECT_EQ(Pictures::cal_24(), nullptr);
    EXPECT_EQ(Pictures::cal_24(), nullptr);

    const QString staged = QDir(stagedFolder()).filePath(QStringLiteral("cal_24.png"));
    ASSERT_TRUE(QFile::exists(staged)) << "the build stages the pictures beside the program";
    // Copying the file in after the failures lets the next call load it, which works only because
    // the miss was not cached.
    ASSERT_TRUE(QFile::copy(staged, QDir(empty.path()).filePath(QStringLiteral("cal_24.png"))));
    const QImage *loaded = Pictures::cal_24();
    ASSERT_NE(loaded, nullptr);

    // Loaded once: the same picture even when the file goes away.
    QFile::remove(QDir(empty.path()).filePath(QStringLiteral("cal_24.png")));
    // Pointer equality shows that the kept image is handed out again instead of being reread.
    EXPECT_EQ(Pictures::cal_24(), loaded);
}

struct PictureCase {
    const char *file;
    const QImage *(*accessor)();
    QSize size; // empty: any size
};

TEST(Pictures, EveryDeliveredPictureLoadsOnceAtItsSize)
{
    Pictures::setFolder(stagedFolder());

    const PictureCase pictures[] = {
        {"help_24.png", &Pictures::help_24, QSize(24, 24)},
        {"help_16.png", &Pictures::help_16, QSize(16, 16)},
        {"Witch-Hat-icon-128.jpg", &Pictures::WitchHaticon128, QSize(128, 128)},
        {"apps_16.png", &Pictures::apps_16, QSize(16, 16)},
        {"Cancel__Red.png", &Pictures::message_KO, QSize(64, 64)},
        {"Warning_Triangle.png", &Pictures::message_Warning, QSize(64, 64)},
        {"Checked_Shield_Green.png", &Pictures::message_OK, QSize(64, 64)},
        {"save_24.png", &Pictures::save_24, QSize(24, 24)},
        {"portaaperta_16.png", &Pictures::portaaperta_16, QSize(16, 16)},
        {"save_16.png", &Pictures::save_16, QSize(16, 16)},
        {"print_16.png", &Pictures::print_16, QSize(16, 16)},
        {"prefs_16.png", &Pictures::prefs_16, QSize(16, 16)},
        {"ref_24.png", &Pictures::ref_24, QSize(24, 24)},
        {"foldr_24.png", &Pictures::foldr_24, QSize(24, 24)},
        {"srch_24.png", &Pictures::srch_24, QSize(24, 24)},
        {"vcc_leftarrow.png", &Pictures::vcc_leftarrow, QSize(24, 10)},
        {"vcc_rightarrow.png", &Pictures::vcc_rightarrow, QSize(24, 10)},
        {"PayPal.png", &Pictures::PayPal, QSize()},
        {"print_24.png", &Pictures::print_24, QSize(24, 24)},
        {"trash_24.png", &Pictures::trash_24, QSize(24, 24)},
    };
    for (const PictureCase &picture : pictures) {
        const QImage *image = picture.accessor();
        ASSERT_NE(image, nullptr) << picture.file;
        // A second call must give the same pointer, so each picture is loaded once.
        EXPECT_EQ(picture.accessor(), image) << picture.file;
        // A default QSize is invalid, so the PayPal row skips the size check; its own bounds are
        // checked below.
        if (picture.size.isValid()) {
            EXPECT_EQ(image->size(), picture.size) << picture.file;
        }
    }
    // The donation picture must fit the 221 x 60 button it sits on.
    EXPECT_LE(Pictures::PayPal()->width(), 221);
    EXPECT_LE(Pictures::PayPal()->height(), 60);
}

// The calendar joins each arrow's halves: the right half is the mask of the left, black where
// the arrow stands and white where the background shows through.
TEST(Pictures, ArrowMasksCoverTheirArrows)
{
    Pictures::setFolder(stagedFolder());
    for (const QImage *arrow : {Pictures::vcc_leftarrow(), Pictures::vcc_rightarrow()}) {
        ASSERT_NE(arrow, nullptr) << "the build stages the pictures beside the program";
        // A width of 24 gives a half of 12: columns 0 to 11 hold the arrow and columns 12 to 23
        // its mask, compared column by column.
        const int half = arrow->width() / 2;
        int inked = 0;
        for (int y = 0; y < arrow->height(); ++y) {
            for (int x = 0; x < half; ++x) {
                const QRgb mask = arrow->pixel(half + x, y);
                // Every mask pixel must be a grey, with equal red, green and blue.
                EXPECT_EQ(qRed(mask), qGreen(mask));
                EXPECT_EQ(qGreen(mask), qBlue(mask));
                const bool arrowHere = arrow->pixel(x, y) != qRgb(255, 255, 255);
                // Only pure black and pure white are tied to the arrow; other greys are checked
                // only for being grey.
                if (qRed(mask) == 0) {
                    ++inked;
                    EXPECT_TRUE(arrowHere) << x << "," << y;
                }
                if (qRed(mask) == 255) {
                    EXPECT_FALSE(arrowHere) << x << "," << y;
                }
            }
        }
        // More than 20 black mask pixels are required, so an all-white mask cannot pass.
        EXPECT_GT(inked, 20);
        // The mask's top-left pixel must be white, that is, background.
        EXPECT_EQ(arrow->pixel(half, 0), qRgb(255, 255, 255));
    }
}

} // namespace
