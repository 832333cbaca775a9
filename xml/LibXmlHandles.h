/*
 * Aliases of unique_ptr that tie each libxml2 object to the function libxml2 frees that kind with,
 * so an early return frees the object exactly once; release() hands ownership on.
 */
#pragma once

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlmemory.h>
#include <libxml/xpath.h>

#include <memory>

// Owning handles for the libxml2 objects the parser and the stylesheets use.
namespace LibXmlHandles {

struct DocDeleter {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

struct ParserContextDeleter {
    // xmlFreeParserCtxt leaves ctxt->myDoc alone, so the parsed document must be taken from the
    // context and freed on its own.
    void operator()(xmlParserCtxt *ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using ParserContextPtr = std::unique_ptr<xmlParserCtxt, ParserContextDeleter>;

struct XmlCharDeleter {
    // Strings that libxml2 allocates go back through libxml2's own allocator, not delete.
    void operator()(xmlChar *text) const { xmlFree(text); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharDeleter>;

struct XPathContextDeleter {
    void operator()(xmlXPathContext *context) const { xmlXPathFreeContext(context); }
};
using XPathContextPtr = std::unique_ptr<xmlXPathContext, XPathContextDeleter>;

struct XPathObjectDeleter {
    // Frees the result and its node set, not the tree nodes the set points at.
    void operator()(xmlXPathObject *object) const { xmlXPathFreeObject(object); }
};
using XPathObjectPtr = std::unique_ptr<xmlXPathObject, XPathObjectDeleter>;

struct OutputBufferDeleter {
    // Closing flushes any pending output through the buffer's write callback before freeing it.
    void operator()(xmlOutputBuffer *out) const { xmlOutputBufferClose(out); }
};
using OutputBufferPtr = std::unique_ptr<xmlOutputBuffer, OutputBufferDeleter>;

struct BufferDeleter {
    void operator()(xmlBuffer *buffer) const { xmlBufferFree(buffer); }
};
using BufferPtr = std::unique_ptr<xmlBuffer, BufferDeleter>;

// Frees the converters made for one use (iconv's); libxml2's own built-in ones stay.
struct EncodingHandlerDeleter {
    void operator()(xmlCharEncodingHandler *handler) const { xmlCharEncCloseFunc(handler); }
};
using EncodingHandlerPtr = std::unique_ptr<xmlCharEncodingHandler, EncodingHandlerDeleter>;

} // namespace LibXmlHandles
