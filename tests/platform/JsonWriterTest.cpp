/*
 * Checks that JsonWriter::indented writes an object in one fixed byte form that Qt's own parser
 * reads back to an equal object. That form uses CRLF line breaks, two spaces per level, no space
 * after the colon, an escaped slash, other non-ASCII text in UTF-8, and empty containers as {} or
 * []. It also checks that JsonWriter::quoted escapes a single string the same way.
 */
#include "platform/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The label also names the generated test; written holds the exact bytes expected.
struct FormCase {
    const char *label;
    QJsonObject object;
    QByteArray written;
};

class JsonWriterForm : public ::testing::TestWithParam<FormCase>
{
};

TEST_P(JsonWriterForm, WritesTheIndentedFormAndReadsBackTheSame)
{
    const FormCase &form = GetParam();
    const QByteArray written = JsonWriter::indented(form.object);
    EXPECT_EQ(written, form.written);

    QJsonParseError error;
    const QJsonDocument back = QJsonDocument::fromJson(written, &error);
    // The written bytes are printed on failure, so a broken form can be read directly.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << written.constData();
    // Equal bytes alone would not show the form is valid JSON; this checks that nothing is lost in
    // reading it back.
    EXPECT_EQ(back.object(), form.object);
}

// The name generator turns each label into the test name, so labels must stay letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Objects, JsonWriterForm,
    ::testing::Values(
        FormCase{"empty", QJsonObject(), "{}"},
        FormCase{"oneText", QJsonObject{{"dirLavoro", ""}}, "{\r\n  \"dirLavoro\":\"\"\r\n}"},
        FormCase{"twoMembers", QJsonObject{{"a", "1"}, {"b", "2"}}, "{\r\n  \"a\":\"1\",\r\n  \"b\":\"2\"\r\n}"},
        FormCase{"escapedName", QJsonObject{{"a/b\"c", "x"}}, "{\r\n  \"a\\/b\\\"c\":\"x\"\r\n}"},
        // A lone half of a surrogate pair (an escape in a hand-edited file) has no UTF-8
        // form and stays an escape; a whole pair is one character, written in UTF-8.
        FormCase{"loneSurrogates", QJsonObject{{QString(QChar(0xD800)) + QLatin1Char('x'), QString(QChar(0xDC00))}},
                 "{\r\n  \"\\ud800x\":\"\\udc00\"\r\n}"},
        FormCase{"surrogatePair", QJsonObject{{"e", QStringLiteral("\U0001F600")}},
                 "{\r\n  \"e\":\"\xF0\x9F\x98\x80\"\r\n}"},
        FormCase{"scalars", QJsonObject{{"f", false}, {"i", 42}, {"n", QJsonValue()}, {"r", 2.5}, {"t", true}},
                 "{\r\n  \"f\":false,\r\n  \"i\":42,\r\n  \"n\":null,\r\n  \"r\":2.5,\r\n  \"t\":true\r\n}"},
        FormCase{"nested", QJsonObject{{"o", QJsonObject{{"k", "v"}}}, {"v", QJsonArray{1, "x", QJsonArray()}}, {"z", QJsonObject()}},
                 "{\r\n"
                 "  \"o\":{\r\n"
                 "    \"k\":\"v\"\r\n"
                 "  },\r\n"
                 "  \"v\":[\r\n"
                 "    1,\r\n"
                 "    \"x\",\r\n"
                 "    []\r\n"
                 "  ],\r\n"
                 "  \"z\":{}\r\n"
                 "}"}),
    [](const ::testing::TestParamInfo<FormCase> &info) { return std::string(info.param.label); });

TEST(JsonWriter, QuotedEscapesWhatTheFileFormEscapes)
{
    EXPECT_EQ(JsonWriter::quoted(QString()), QStringLiteral("\"\""));
    EXPECT_EQ(JsonWriter::quoted(QStringLiteral("C:\\Fatture/2019")), QStringLiteral("\"C:\\\\Fatture\\/2019\""));
    // A control character becomes a six-character escape with four lowercase hex digits, while the
    // è below stays as itself.
    EXPECT_EQ(JsonWriter::quoted(QStringLiteral("\x1b")), QStringLiteral("\"\\u001b\""));
    EXPECT_EQ(JsonWriter::quoted(QStringLiteral("\u00e8")), QStringLiteral("\"\u00e8\""));
}

} // namespace
