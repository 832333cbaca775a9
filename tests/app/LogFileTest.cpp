/*
 * Tests the log file, which appends one entry, or several, per call, each followed by CRLF and
 * written as UTF-8, and copies each entry to Qt's debug output. DebugOutputCapture swaps in its
 * own message handler so those copies can be compared instead of reaching stderr. The cases cover
 * the exact bytes written, creating the file and then appending to it, failure with no debug
 * output, and concurrent appends from eight threads. Each test reads the file back through a
 * WorkingFolder.
 */
#include "app/LogFile.h"

#include "tests/support/WorkingFolder.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Collects what the log copies to the debug output, instead of letting it reach stderr.
class DebugOutputCapture
{
public:
    DebugOutputCapture()
    {
        // The list is static and outlives each capture, so it is emptied here; otherwise messages
        // from an earlier test would show up in captured().
        messages().clear();
        // The handler being replaced is kept so the destructor can put it back, leaving later
        // tests' output as it was.
        m_previous = qInstallMessageHandler(&DebugOutputCapture::handler);
    }
    ~DebugOutputCapture() { qInstallMessageHandler(m_previous); }

    static QStringList captured()
    {
        QMutexLocker locker(&mutex());
        return messages();
    }

private:
    // Runs on whichever thread logs, hence the lock; the type and context are ignored and only the
    // text is kept.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker locker(&mutex());
        messages().append(message);
    }
    // These are function-local statics because a message handler is a plain function and cannot
    // reach an instance.
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }

    QtMessageHandler m_previous = nullptr;
};

// One parameter row: label names the test instance, text is what append gets, and written holds
// the exact bytes expected after the earlier content.
struct EntryCase {
    const char *label;
    QString text;
    QByteArray written;
};

class LogFileEntries : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(LogFileEntries, AppendsTheTextAsGivenAndOneLineEnd)
{
    const EntryCase &entry = GetParam();
    WorkingFolder folder;
    DebugOutputCapture debug;
    const QByteArray before = "earlier entry\r\n";
    folder.write(QStringLiteral("carteggiaria.log"), before);

    EXPECT_TRUE(LogFile(QStringLiteral("carteggiaria.log")).append(entry.text));

    EXPECT_EQ(folder.read(QStringLiteral("carteggiaria.log")), before + entry.written);
    // The debug copy holds the text as given, without the line end added in the file.
    EXPECT_EQ(DebugOutputCapture::captured(), QStringList{entry.text});
}

// The trailingLineEnds row shows that append never trims: the text's two CRLFs stay and a third is
// added. The empty text still writes a bare CRLF.
INSTANTIATE_TEST_SUITE_P(
    Texts, LogFileEntries,
    ::testing::Values(
        EntryCase{"empty", QString(), "\r\n"},
        EntryCase{"plain", QStringLiteral("mainWindow.Open - Mostro il manuale a destra"),
                  "mainWindow.Open - Mostro il manuale a destra\r\n"},
        EntryCase{"leadingLineEnds", QStringLiteral("\r\n\r\n---"), "\r\n\r\n---\r\n"},
        EntryCase{"trailingLineEnds", QStringLiteral("---\r\n\r\n"), "---\r\n\r\n\r\n"},
        EntryCase{"bareLineFeed", QStringLiteral("a\nb"), "a\nb\r\n"},
        EntryCase{"accentsAsUtf8", QStringLiteral("Non riesco a creare un file di log. La cartella è scrivibile?"),
                  "Non riesco a creare un file di log. La cartella \xc3\xa8 scrivibile?\r\n"}),
    [](const ::testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.label); });

TEST(LogFile, FirstEntryCreatesTheFileAndLaterEntriesAppend)
{
    WorkingFolder folder;
    DebugOutputCapture debug;
    const LogFile log(QStringLiteral("carteggiaria.log"));

    ASSERT_TRUE(log.append(QStringLiteral("uno")));
    // A second LogFile for the same name adds after what the first wrote instead of truncating the
    // file.
    ASSERT_TRUE(LogFile(QStringLiteral("carteggiaria.log")).append(QStringLiteral("due")));

    EXPECT_EQ(folder.read(QStringLiteral("carteggiaria.log")), QByteArray("uno\r\ndue\r\n"));
}

// Several entries in one call land as if appended one by one, and nothing else comes between.
TEST(LogFile, SeveralEntriesInOneGo)
{
    WorkingFolder folder;
    DebugOutputCapture debug;
    const LogFile log(QStringLiteral("carteggiaria.log"));
    ASSERT_TRUE(log.append(QStringLiteral("prima")));
    ASSERT_TRUE(log.append(QStringList{QStringLiteral("uno"), QString(), QStringLiteral("tre è")}));
    // The empty entry in the middle becomes a bare CRLF between its neighbours.
    EXPECT_EQ(folder.read(QStringLiteral("carteggiaria.log")), QByteArray("prima\r\nuno\r\n\r\ntre \xc3\xa8\r\n"));
    EXPECT_EQ(DebugOutputCapture::captured(),
              (QStringList{QStringLiteral("prima"), QStringLiteral("uno"), QString(), QStringLiteral("tre è")}));
}

TEST(LogFile, FailureIsAnAnswerAndReachesNoDebugOutput)
{
    WorkingFolder folder;
    DebugOutputCapture debug;
    // A folder where the log should be: the file can be neither created nor opened, even by root.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("carteggiaria.log")));

    EXPECT_FALSE(LogFile(QStringLiteral("carteggiaria.log")).append(QStringLiteral("perso")));
    EXPECT_TRUE(DebugOutputCapture::captured().isEmpty());

    EXPECT_FALSE(LogFile(QStringLiteral("no/such/folder/carteggiaria.log")).append(QStringLiteral("perso")));
}

TEST(LogFile, EntriesFromSeveralThreadsNeverMix)
{
    WorkingFolder folder;
    DebugOutputCapture debug;
    constexpr int threadCount = 8;
    constexpr int entriesPerThread = 200;

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            // A long entry, so that a write split in pieces would show.
            const QString text(4000, QChar(u'a' + t));
            for (int i = 0; i < entriesPerThread; ++i)
                LogFile(QStringLiteral("carteggiaria.log")).append(text);
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    // Splitting on LF leaves the CR at the end of each line and one empty piece after the last
    // line end, hence the +1.
    const QList<QByteArray> lines = folder.read(QStringLiteral("carteggiaria.log")).split('\n');
    ASSERT_EQ(lines.size(), threadCount * entriesPerThread + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        // 4000 letters plus the CR; two interleaved entries would make a line of a different
        // length.
        ASSERT_EQ(line.size(), 4001) << "line " << i;
        // All 4000 characters equal the first one, so no other thread's letters got in.
        ASSERT_EQ(line.count(line.at(0)), 4000) << "line " << i;
        ASSERT_EQ(line.back(), '\r') << "line " << i;
    }
    // The debug copies must come through whole too, each made of a single thread's letter.
    for (const QString &message : DebugOutputCapture::captured())
        ASSERT_EQ(message.count(message.at(0)), 4000);
}

} // namespace
