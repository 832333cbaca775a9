#pragma once

#include <libxml/parser.h>
#include <libxml/xmlmemory.h>

#include <memory>

// Owning handles for the libxml2 objects the parser and the stylesheets use.
namespace LibXmlHandles {

struct DocDeleter {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

struct ParserContextDeleter {
    void operator()(xmlParserCtxt *ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using ParserContextPtr = std::unique_ptr<xmlParserCtxt, ParserContextDeleter>;

struct XmlCharDeleter {
    void operator()(xmlChar *text) const { xmlFree(text); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharDeleter>;

} // namespace LibXmlHandles
