#pragma once

#include <QByteArray>

#include <vector>

// Looks for one ASCII word, letters compared in any case, in UTF-8 text that arrives in
// chunks, so a long text is searched as it is produced and never held whole; a match may
// span any number of chunks. Only ASCII bytes fold: no other character of UTF-8 text
// compares equal to an ASCII letter in any case, so this agrees with a case-insensitive
// search of the whole text decoded.
class WordScanner
{
public:
    // `word` must not be empty.
    explicit WordScanner(const QByteArray &word);

    // Scans the next chunk; once the word is found the rest is skipped.
    void feed(const char *data, qsizetype size);
    bool found() const { return m_matched == m_word.size(); }

private:
    QByteArray m_word;               // folded to lower case
    std::vector<qsizetype> m_border; // per prefix length: longest proper border (KMP)
    qsizetype m_matched = 0;         // length of the word's prefix that ends the text so far
};
