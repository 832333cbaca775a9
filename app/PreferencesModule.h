#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The program's settings: named values in one JSON object, read from
// <config home>/<name>/<name>.pref at start-up and written back as a whole on request.
// No user interface, no log lines: every outcome goes back to the caller as a value.
namespace PreferencesModule {

// What Get answers: the value, or the not-found error with its message.
class PreferenceValue
{
public:
    static PreferenceValue found(QJsonValue value);
    static PreferenceValue notFound(const QString &name);

    bool isFound() const { return m_errorString.isEmpty(); }
    // The stored value; undefined when not found.
    QJsonValue value() const { return m_value; }
    // The value as text, which is what the program stores. A value of another kind, written
    // into the file by hand, reads as its JSON text (42, true, [1,2]); null and a missing
    // value read as the empty text.
    QString toString() const;
    // "Preference value '<name>' does not exist." when not found, else empty.
    QString errorString() const { return m_errorString; }

private:
    QJsonValue m_value = QJsonValue(QJsonValue::Undefined);
    QString m_errorString;
};

class Prefs
{
public:
    explicit Prefs(QString appName);

    // Chooses the preferences file (creating its folder when missing) and replaces the values
    // with the file's object. False, with the values left as they were, when the file is
    // missing, unreadable, empty, not JSON or not an object.
    bool Load();
    // Writes every value over the chosen file, atomically: a failed write leaves the old file
    // whole. False before any Load, or when the file cannot be written.
    bool Save();

    // Key names compare exactly, letter case included.
    PreferenceValue Get(const QString &name) const;
    // Adds or replaces the value, in memory only.
    void Set(const QString &name, const QJsonValue &value);

    // The values as they stand.
    QJsonObject mPreferences;

    // The file chosen by the first Load; empty before it.
    QString preferencesFile() const { return mPreferencesFile; }

private:
    QString mPreferencesFile;
    QString mAppName;
};

// Makes a new store for the name the shared one, dropping any earlier store. Touches no file.
void Initialize(const QString &name);

// The shared store; nullptr until Initialize has run.
Prefs *Preferences();

// The folder that holds the preferences folder: the user's configuration folder unless a test
// points it elsewhere. An empty text goes back to the user's configuration folder.
void setApplicationDataFolder(const QString &folder);
QString applicationDataFolder();

} // namespace PreferencesModule
