#include "xml/WordScanner.h"

namespace {

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

WordScanner::WordScanner(const QByteArray &word)
    : m_word(word.toLower())
    , m_border(static_cast<std::size_t>(word.size()) + 1, 0)
{
    // After a mismatch the scan resumes from the longest prefix that is also a suffix of
    // what matched, so a chunk is never looked at twice and nothing has to be carried over
    // but this one count.
    qsizetype k = 0;
    for (qsizetype i = 1; i < m_word.size(); ++i) {
        while (k > 0 && m_word[i] != m_word[k])
            k = m_border[static_cast<std::size_t>(k)];
        if (m_word[i] == m_word[k])
            ++k;
        m_border[static_cast<std::size_t>(i + 1)] = k;
    }
}

void WordScanner::feed(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size && !found(); ++i) {
        const char c = foldAscii(data[i]);
        while (m_matched > 0 && c != m_word[m_matched])
            m_matched = m_border[static_cast<std::size_t>(m_matched)];
        if (c == m_word[m_matched])
            ++m_matched;
    }
}
