#pragma once

#include "xml/WordScanner.h"

#include <QByteArray>

struct _xmlNode;

// Whether the text libxml2 writes for a document (its serialisation) contains a word of ASCII
// letters, in any letter case, told from the document's nodes as XmlStream hands them on,
// without the tree and without writing the text.
//
// That text is made of names, values and character data set between markup characters, none
// of them a letter; the characters it escapes are no letters either, and every escape starts
// with "&" and ends with ";". So a word made of letters lies in the text exactly when it lies
// in one of those pieces as the parser stored them, and each piece is searched on its own.
class WordInDocumentText
{
public:
    // `word` is made of ASCII letters only.
    explicit WordInDocumentText(const QByteArray &word);

    // The next node in document order, as XmlStream hands it on.
    void feed(const _xmlNode &node);
    bool found() const { return m_scanner.found(); }

private:
    void piece(const unsigned char *text);
    void pieceOfLength(const char *text, qsizetype size);

    WordScanner m_scanner;
    bool m_rootSeen = false;
};
