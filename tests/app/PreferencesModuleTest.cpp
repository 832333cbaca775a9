/*
 * Tests the preferences store. Prefs loads a named JSON file from a subfolder of the application
 * data folder into mPreferences; Get and Set work on those members, and Save writes them back as
 * indented text with CRLF line ends, sorted keys and escaped characters. Load has to come before
 * Save, since Load chooses the file and makes the folder, and Save fails without it. The fixture
 * points the data folder at a temporary one and resets it afterwards. Further cases check that a
 * failed Save on a full disk leaves the earlier file whole and that Initialize replaces the shared
 * store each time.
 */
#include "app/PreferencesModule.h"

#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using PreferencesModule::Prefs;

const QString kName = QStringLiteral("PreferenzeCarteggiaria");

// Points the configuration folder at a fresh temporary folder for the life of the fixture.
class PreferencesFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        // Every Prefs created in a test resolves its folder against this path.
        PreferencesModule::setApplicationDataFolder(m_config.path());
    }
    // An empty path puts the default back, as the PreferencesPlace test shows.
    void TearDown() override { PreferencesModule::setApplicationDataFolder(QString()); }

    // The file sits in a subfolder named after the store, with the same name plus .pref.
    QString folder() const { return QDir(m_config.path()).filePath(kName); }
    QString file() const { return QDir(folder()).filePath(kName + QStringLiteral(".pref")); }

    // Writes raw bytes, so tests can lay down files the store itself would never write, such as
    // broken JSON.
    void writeFile(const QByteArray &bytes) const
    {
        QDir().mkpath(folder());
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    QByteArray readFile() const
    {
        QFile in(file());
        // A missing or unreadable file reads as empty, which no passing expectation matches.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir m_config;
};

TEST_F(PreferencesFolder, FirstRunCreatesTheFolderAndSavesTheThreeLineFile)
{
    Prefs prefs(kName);
    // Load answers false because there is no file yet, but it makes the folder all the same.
    EXPECT_FALSE(prefs.Load());
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(prefs.mPreferences.isEmpty());

    prefs.Set(QStringLiteral("dirLavoro"), QString());
    ASSERT_TRUE(prefs.Save());
    // The exact layout: braces on their own lines, a two-space indent, no blank after the colon,
    // and CRLF between lines but none after the last brace.
    EXPECT_EQ(readFile(), QByteArray("{\r\n  \"dirLavoro\":\"\"\r\n}"));

    Prefs later(kName);
    EXPECT_TRUE(later.Load());
    const PreferencesModule::PreferenceValue value = later.Get(QStringLiteral("dirLavoro"));
    ASSERT_TRUE(value.isFound());
    // An empty string stays a string after the round trip instead of turning into null.
    EXPECT_TRUE(value.value().isString());
    EXPECT_EQ(value.toString(), QString());
}

struct TextCase {
    const char *label;
    QString value;
    QByteArray written; // between the double quotes in the file
};

class PreferencesTextForm : public PreferencesFolder, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(PreferencesTextForm, IsWrittenInTheFileFormAndReadsBackUnchanged)
{
    const TextCase &text = GetParam();
    Prefs prefs(kName);
    prefs.Load();
    prefs.Set(QStringLiteral("dirLavoro"), text.value);
    ASSERT_TRUE(prefs.Save());
    // Only the quoted value varies between rows; the surrounding layout is fixed by the first-run
    // test.
    EXPECT_EQ(readFile(), QByteArray("{\r\n  \"dirLavoro\":\"") + text.written + QByteArray("\"\r\n}"));

    Prefs later(kName);
    ASSERT_TRUE(later.Load());
    EXPECT_EQ(later.Get(QStringLiteral("dirLavoro")).toString(), text.value);
}

QString codePoint(char16_t c)
{
    return QString(QChar(c));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PreferencesTextForm,
    ::testing::Values(
        TextCase{"windowsPath", QStringLiteral("C:\\Users\\Mario\\Fatture"), "C:\\\\Users\\\\Mario\\\\Fatture"},
        TextCase{"slashes", QStringLiteral("/home/mario/fatture"), "\\/home\\/mario\\/fatture"},
        TextCase{"doubleQuote", QStringLiteral("a\"b"), "a\\\"b"},
        TextCase{"namedControls", QStringLiteral("\b\f\n\r\t"), "\\b\\f\\n\\r\\t"},
        TextCase{"nul", codePoint(0), "\\u0000"},
        TextCase{"unit1", codePoint(1), "\\u0001"},
        TextCase{"unit31", codePoint(31), "\\u001f"},
        TextCase{"blank", codePoint(32), " "},
        TextCase{"tilde", codePoint(126), "~"},
        TextCase{"delete", codePoint(127), "\\u007f"},
        TextCase{"unit128", codePoint(128), "\xc2\x80"},
        TextCase{"unit172", codePoint(172), "\xc2\xac"},
        TextCase{"softHyphen", codePoint(173), "\\u00ad"},
        TextCase{"unit174", codePoint(174), "\xc2\xae"},
        TextCase{"unit1535", codePoint(1535), "\xd7\xbf"},
        TextCase{"unit1536", codePoint(1536), "\\u0600"},
        TextCase{"unit1540", codePoint(1540), "\\u0604"},
        TextCase{"unit1541", codePoint(1541), "\xd8\x85"},
        TextCase{"unit1806", codePoint(1806), "\xdc\x8e"},
        TextCase{"unit1807", codePoint(1807), "\\u070f"},
        TextCase{"unit1808", codePoint(1808), "\xdc\x90"},
        TextCase{"unit6067", codePoint(6067), "\xe1\x9e\xb3"},
        TextCase{"unit6068", codePoint(6068), "\\u17b4"},
        TextCase{"unit6069", codePoint(6069), "\\u17b5"},
        TextCase{"unit6070", codePoint(6070), "\xe1\x9e\xb6"},
        TextCase{"unit8203", codePoint(8203), "\xe2\x80\x8b"},
        TextCase{"unit8204", codePoint(8204), "\\u200c"},
        TextCase{"unit8207", codePoint(8207), "\\u200f"},
        TextCase{"unit8208", codePoint(8208), "\xe2\x80\x90"},
        TextCase{"unit8231", codePoint(8231), "\xe2\x80\xa7"},
        TextCase{"unit8232", codePoint(8232), "\\u2028"},
        TextCase{"unit8239", codePoint(8239), "\\u202f"},
        TextCase{"unit8240", codePoint(8240), "\xe2\x80\xb0"},
        TextCase{"unit8287", codePoint(8287), "\xe2\x81\x9f"},
        TextCase{"unit8288", codePoint(8288), "\\u2060"},
        TextCase{"unit8303", codePoint(8303), "\\u206f"},
        TextCase{"unit8304", codePoint(8304), "\xe2\x81\xb0"},
        TextCase{"unit65278", codePoint(65278), "\xef\xbb\xbe"},
        TextCase{"byteOrderMark", codePoint(65279), "\\ufeff"},
        TextCase{"unit65280", codePoint(65280), "\xef\xbc\x80"},
        TextCase{"unit65519", codePoint(65519), "\xef\xbf\xaf"},
        TextCase{"unit65520", codePoint(65520), "\\ufff0"},
        TextCase{"unit65533", codePoint(65533), "\\ufffd"},
        TextCase{"unit65535", codePoint(65535), "\\uffff"},
        TextCase{"accentedWord", QStringLiteral("Città"), "Citt\xc3\xa0"},
        TextCase{"outsideTheBasicPlane", QStringLiteral("\U0001F4C4"), "\xf0\x9f\x93\x84"}),
    [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.label); });

TEST_F(PreferencesFolder, OtherMembersOfALoadedFileAreKeptAndWrittenBack)
{
    // Members of other types, nested objects and arrays included, must survive untouched.
    writeFile("{\"dirLavoro\":\"/fatture\",\"altro\":\"x\",\"numero\":5,\"annidato\":{\"a\":[1,true,null]}}");
    Prefs prefs(kName);
    ASSERT_TRUE(prefs.Load());
    const QJsonObject loaded = prefs.mPreferences;
    prefs.Set(QStringLiteral("dirLavoro"), QStringLiteral("/altrove"));
    ASSERT_TRUE(prefs.Save());

    // Keys come out sorted, each nested level indents by two more spaces, and each array item
    // takes its own line.
    EXPECT_EQ(readFile(),
              QByteArray("{\r\n"
                         "  \"altro\":\"x\",\r\n"
                         "  \"annidato\":{\r\n"
                         "    \"a\":[\r\n"
                         "      1,\r\n"
                         "      true,\r\n"
                         "      null\r\n"
                         "    ]\r\n"
                         "  },\r\n"
                         "  \"dirLavoro\":\"\\/altrove\",\r\n"
                         "  \"numero\":5\r\n"
                         "}"));

    Prefs later(kName);
    ASSERT_TRUE(later.Load());
    // Reading back must give the loaded object with only dirLavoro changed.
    QJsonObject expected = loaded;
    expected.insert(QStringLiteral("dirLavoro"), QStringLiteral("/altrove"));
    EXPECT_EQ(later.mPreferences, expected);
}

TEST_F(PreferencesFolder, AnObjectWithoutTheKeyLoads)
{
    // Both an empty object and one with only other members count as valid files.
    for (const QByteArray &content : {QByteArray("{}"), QByteArray("{\r\n  \"altro\":\"x\"\r\n}")}) {
        writeFile(content);
        Prefs prefs(kName);
        EXPECT_TRUE(prefs.Load()) << content.constData();
        EXPECT_FALSE(prefs.Get(QStringLiteral("dirLavoro")).isFound()) << content.constData();
    }
}

// A file edited by hand may hold a number or a truth value where a folder belongs: the
// reader gets the value as text, as it stands in the file, never an empty folder.
TEST_F(PreferencesFolder, AValueThatIsNotTextReadsAsItsTextForm)
{
    struct Case {
        QByteArray json;
        QString text;
    };
    // The text forms expected here: numbers as JSON prints them, so 1e21 becomes 1e+21; null
    // becomes an empty string; arrays and objects become their compact JSON.
    const Case cases[] = {
        {"\"C:\\\\fatture\"", QStringLiteral("C:\\fatture")},
        {"42", QStringLiteral("42")},
        {"-7", QStringLiteral("-7")},
        {"2.5", QStringLiteral("2.5")},
        {"1e21", QStringLiteral("1e+21")},
        {"true", QStringLiteral("true")},
        {"false", QStringLiteral("false")},
        {"null", QString()},
        {"[1,\"a\"]", QStringLiteral("[1,\"a\"]")},
        {"{\"x\":1}", QStringLiteral("{\"x\":1}")},
    };
    for (const Case &c : cases) {
        writeFile("{\"dirLavoro\":" + c.json + "}");
        Prefs prefs(kName);
        ASSERT_TRUE(prefs.Load()) << c.json.constData();
        EXPECT_EQ(prefs.Get(QStringLiteral("dirLavoro")).toString(), c.text) << c.json.constData();
    }
}

TEST_F(PreferencesFolder, UnusableFilesAnswerFalseAndLeaveTheValuesAsTheyWere)
{
    // An empty file, non-JSON text, an array, a bare string, an unclosed object, and an object
    // followed by extra text: none of them yields a usable object.
    const QByteArray contents[] = {
        QByteArray(),
        QByteArray("non è JSON"),
        QByteArray("[\"dirLavoro\"]"),
        QByteArray("\"dirLavoro\""),
        QByteArray("{\"dirLavoro\":\"/a\""),
        QByteArray("{\"dirLavoro\":\"/a\"} coda"),
    };
    for (const QByteArray &content : contents) {
        writeFile(content);
        Prefs prefs(kName);
        // A value set before Load must still be there afterwards, showing that a failed Load
        // neither clears nor replaces mPreferences.
        prefs.Set(QStringLiteral("prima"), QStringLiteral("resta"));
        EXPECT_FALSE(prefs.Load()) << content.constData();
        EXPECT_EQ(prefs.mPreferences, QJsonObject({{QStringLiteral("prima"), QStringLiteral("resta")}}))
            << content.constData();
        // The file is chosen all the same, so that Save can put a sound one in its place.
        EXPECT_EQ(prefs.preferencesFile(), file());
    }
}

TEST_F(PreferencesFolder, AFolderWhereTheFileShouldBeIsNoFile)
{
    // mkpath makes a folder under the file's own name.
    ASSERT_TRUE(QDir().mkpath(file()));
    Prefs prefs(kName);
    EXPECT_FALSE(prefs.Load());
    prefs.Set(QStringLiteral("dirLavoro"), QString());
    // Save fails as well, because a folder occupies the file's path.
    EXPECT_FALSE(prefs.Save());
}

TEST_F(PreferencesFolder, KeyNamesCompareExactly)
{
    Prefs prefs(kName);
    prefs.Set(QStringLiteral("dirLavoro"), QStringLiteral("/fatture"));

    const PreferencesModule::PreferenceValue missing = prefs.Get(QStringLiteral("DirLavoro"));
    EXPECT_FALSE(missing.isFound());
    // The message quotes the name as it was asked for, capital D included.
    EXPECT_EQ(missing.errorString(), QStringLiteral("Preference value 'DirLavoro' does not exist."));
    // A missing key gives an undefined value, not null.
    EXPECT_TRUE(missing.value().isUndefined());

    const PreferencesModule::PreferenceValue found = prefs.Get(QStringLiteral("dirLavoro"));
    EXPECT_TRUE(found.isFound());
    EXPECT_TRUE(found.errorString().isEmpty());
    EXPECT_EQ(found.toString(), QStringLiteral("/fatture"));
}

TEST_F(PreferencesFolder, SetReplacesAnEarlierValue)
{
    Prefs prefs(kName);
    prefs.Set(QStringLiteral("dirLavoro"), QStringLiteral("/uno"));
    prefs.Set(QStringLiteral("dirLavoro"), QStringLiteral("/due"));
    // Two Sets of the same key leave a single member.
    EXPECT_EQ(prefs.mPreferences.size(), 1);
    EXPECT_EQ(prefs.Get(QStringLiteral("dirLavoro")).toString(), QStringLiteral("/due"));
}

TEST_F(PreferencesFolder, SaveBeforeLoadWritesNothing)
{
    Prefs prefs(kName);
    prefs.Set(QStringLiteral("dirLavoro"), QString());
    // Without Load no file has been chosen, so Save answers false and writes nothing.
    EXPECT_FALSE(prefs.Save());
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(PreferencesFolder, SaveReplacesALongerFileWithoutRemains)
{
    writeFile("{\"dirLavoro\":\"/una/cartella/con/un/nome/molto/lungo/davvero/lunghissimo\"}");
    Prefs prefs(kName);
    ASSERT_TRUE(prefs.Load());
    prefs.Set(QStringLiteral("dirLavoro"), QStringLiteral("x"));
    ASSERT_TRUE(prefs.Save());
    // The shorter content replaces the file entirely, with no tail of the old text left.
    EXPECT_EQ(readFile(), QByteArray("{\r\n  \"dirLavoro\":\"x\"\r\n}"));
    // Nothing but the file itself stays in the folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{kName + QStringLiteral(".pref")});
}

TEST_F(PreferencesFolder, SaveAnswersFalseWhenTheFolderWasRemoved)
{
    Prefs prefs(kName);
    prefs.Load();
    // The folder is removed after Load has chosen the file inside it.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    prefs.Set(QStringLiteral("dirLavoro"), QString());
    EXPECT_FALSE(prefs.Save());
    // The folder is made again only by Load.
    EXPECT_FALSE(QDir(folder()).exists());
}

// A disk that fills up between start-up and quitting takes the new file, but none of its bytes:
// the file from the run before has to stay as it was, and Save has to say it failed.
class PreferencesOnAFullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FullDisk reports why it could not mount, and the suite is skipped with that reason.
        if (!m_disk.isMounted())
            GTEST_SKIP() << m_disk.whyNotMounted().toStdString();
        PreferencesModule::setApplicationDataFolder(m_disk.path());
    }
    void TearDown() override { PreferencesModule::setApplicationDataFolder(QString()); }

    FullDisk m_disk;
};

TEST_F(PreferencesOnAFullDisk, SaveAnswersFalseAndKeepsTheOldFileWhole)
{
    // The same subfolder-and-name layout as in PreferencesFolder, built on the full disk's path.
    const QString file = QDir(m_disk.path()).filePath(kName + QLatin1Char('/') + kName + QStringLiteral(".pref"));

    Prefs first(kName);
    first.Load();
    first.Set(QStringLiteral("dirLavoro"), QStringLiteral("/srv/fatture"));
    // Written while there is still room, this gives the old file that must be kept.
    ASSERT_TRUE(first.Save());
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = old.readAll();
    old.close();
    ASSERT_FALSE(oldBytes.isEmpty());

    Prefs later(kName);
    ASSERT_TRUE(later.Load());
    later.Set(QStringLiteral("dirLavoro"), QStringLiteral("/srv/fatture/altre"));
    // The disk is filled only after Load, so reading works and only the write meets the full disk.
    ASSERT_TRUE(m_disk.fill());
    EXPECT_FALSE(later.Save());

    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The earlier content must be there byte for byte.
    EXPECT_EQ(old.readAll(), oldBytes);
    // Nothing half-written is left beside it either.
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{kName + QStringLiteral(".pref")});
}

TEST_F(PreferencesFolder, InitializeMakesAFreshSharedStoreEachTime)
{
    PreferencesModule::Initialize(kName);
    PreferencesModule::Prefs *first = PreferencesModule::Preferences();
    ASSERT_NE(first, nullptr);
    first->Set(QStringLiteral("dirLavoro"), QStringLiteral("/fatture"));
    // Initialize does not load, so no file is chosen and no folder is made.
    EXPECT_TRUE(first->preferencesFile().isEmpty());
    EXPECT_FALSE(QDir(folder()).exists());

    PreferencesModule::Initialize(kName);
    ASSERT_NE(PreferencesModule::Preferences(), nullptr);
    // The second Initialize gives a store without the value set through the first one.
    EXPECT_TRUE(PreferencesModule::Preferences()->mPreferences.isEmpty());
}

TEST(PreferencesPlace, IsTheUserConfigurationFolderUnlessATestSaysOtherwise)
{
    PreferencesModule::setApplicationDataFolder(QString());
    // With the override cleared, the folder is Qt's generic configuration location.
    EXPECT_EQ(PreferencesModule::applicationDataFolder(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace
