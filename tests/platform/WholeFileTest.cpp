/*
 * Tests WholeFile::read, which returns a file's bytes, an ok flag and an error text in one Result.
 * A read succeeds for an existing file, reached directly or through a link, of at most maxBytes.
 * Any failure gives ok false, no bytes and a non-empty error.
 */
#include "platform/WholeFile.h"

#include "platform/NativePath.h"
#include "tests/support/WorkingFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

TEST(WholeFileTest, ReadsRegularFilesUpToTheLimit)
{
    WorkingFolder folder;
    const QByteArray bytes("\x00\x01\xff fattura", 11);
    folder.write(QStringLiteral("fattura.p7m"), bytes);
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("fattura.p7m")),
                            folder.filePath(QStringLiteral("collegamento.p7m"))));

    struct Case {
        const char *name;
        qint64 maxBytes;
        bool ok;
    };
    // The 11-byte file fits a limit of 11 but not of 10, so the limit itself is allowed; "." is a
    // folder and fails.
    const Case cases[] = {
        {"fattura.p7m", 11, true},
        {"collegamento.p7m", 100, true},
        {"fattura.p7m", 10, false},
        {"assente.p7m", 100, false},
        {".", 100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WholeFile::Result r = WholeFile::read(folder.filePath(QString::fromUtf8(c.name)), c.maxBytes);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.bytes, c.ok ? bytes : QByteArray());
        EXPECT_EQ(r.error.isEmpty(), c.ok) << qPrintable(r.error);
    }
}

// A name that is not UTF-8 is read through its exact text form.
TEST(WholeFileTest, ReadsAFileWhoseNameIsNotUtf8)
{
    WorkingFolder folder;
    // The name is built from raw bytes and written with std::ofstream, so no Qt conversion touches
    // it before NativePath::toText.
    const QByteArray path = QFile::encodeName(folder.path()) + "/fattura\xe8.p7m";
    {
        std::ofstream file(path.toStdString(), std::ios::binary);
        file << "busta";
    }
    const WholeFile::Result r = WholeFile::read(NativePath::toText(path), 100);
    EXPECT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.bytes, QByteArray("busta"));
    const WholeFile::Result big = WholeFile::read(NativePath::toText(path), 4);
    // The error ends with the readable name, fatturaè, even though the name's byte is not UTF-8.
    EXPECT_TRUE(big.error.endsWith(QStringLiteral("/fatturaè.p7m è troppo grande"))) << qPrintable(big.error);
    std::remove(path.constData());
}

TEST(WholeFileTest, EmptyFileIsReadAsNoBytes)
{
    WorkingFolder folder;
    folder.write(QStringLiteral("vuota.xml"), QByteArray());
    const WholeFile::Result r = WholeFile::read(folder.filePath(QStringLiteral("vuota.xml")), 100);
    EXPECT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_TRUE(r.bytes.isEmpty());
}

} // namespace
