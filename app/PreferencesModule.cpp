#include "app/PreferencesModule.h"

#include "platform/JsonWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace PreferencesModule {
namespace {

std::unique_ptr<Prefs> &sharedStore()
{
    static std::unique_ptr<Prefs> store;
    return store;
}

QString &folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

PreferenceValue PreferenceValue::found(QJsonValue value)
{
    PreferenceValue result;
    result.m_value = std::move(value);
    return result;
}

PreferenceValue PreferenceValue::notFound(const QString &name)
{
    PreferenceValue result;
    result.m_errorString = QStringLiteral("Preference value '%1' does not exist.").arg(name);
    return result;
}

QString PreferenceValue::toString() const
{
    switch (m_value.type()) {
    case QJsonValue::String:
        return m_value.toString();
    case QJsonValue::Bool:
        return m_value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // The shortest text that reads back as the same number: 42, not 42.000000.
        return QString::number(m_value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(m_value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(m_value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

Prefs::Prefs(QString appName)
    : mAppName(std::move(appName))
{
}

bool Prefs::Load()
{
    const QString folder = QDir(applicationDataFolder()).filePath(mAppName);
    // A folder that cannot be made shows up below as a missing file.
    QDir().mkpath(folder);
    // Chosen before the file is looked at, so that Save creates it when it is missing now.
    mPreferencesFile = QDir(folder).filePath(mAppName + QStringLiteral(".pref"));

    QFile file(mPreferencesFile);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    mPreferences = document.object();
    return true;
}

bool Prefs::Save()
{
    if (mPreferencesFile.isEmpty())
        return false;
    const QByteArray text = JsonWriter::indented(mPreferences);
    // Written beside the old file and renamed over it, so a crash never leaves half a file.
    QSaveFile file(mPreferencesFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The text goes to the buffer, and on a full disk only the flush finds out; commit() does not
    // look at the flush it makes itself and would put the empty file in the old one's place. So
    // every byte is pushed out here first. Left without a commit, the new file goes with `file`
    // and the old one stays.
    if (file.write(text) != text.size() || !file.flush())
        return false;
    return file.commit();
}

PreferenceValue Prefs::Get(const QString &name) const
{
    const auto it = mPreferences.constFind(name);
    if (it == mPreferences.constEnd())
        return PreferenceValue::notFound(name);
    return PreferenceValue::found(it.value());
}

void Prefs::Set(const QString &name, const QJsonValue &value)
{
    mPreferences.insert(name, value);
}

void Initialize(const QString &name)
{
    sharedStore() = std::make_unique<Prefs>(name);
}

Prefs *Preferences()
{
    return sharedStore().get();
}

void setApplicationDataFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString applicationDataFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace PreferencesModule
