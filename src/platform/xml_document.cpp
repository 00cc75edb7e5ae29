/*
 * Keeps a libxml2 tree behind plain C++ strings and light element handles. Input from a file or
 * from memory ends up in loadFromMemory, which picks the encoding, parses, and tries once more
 * with escaped bytes if UTF-8 text fails. Handles hold bare node pointers into the tree that the
 * document owns, so create, load or destruction leaves earlier handles dangling. Text set through
 * the handles passes through xmlSafeText before it enters the tree. Saving goes through serialize
 * and then replaces the target file in one step.
 */
#include "platform/xml_document.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include "core/diag_log.h"
#include "io/atomic_file.h"
#include "io/exact_text.h"
#include "io/file_reader.h"

namespace {

xmlNodePtr node(void* p) {
    return static_cast<xmlNodePtr>(p);
}

// The pointer is good only while s lives and is unchanged. Callers first copy a string_view into a
// named std::string, because a view need not end in a zero byte.
const xmlChar* xml(const std::string& s) {
    return reinterpret_cast<const xmlChar*>(s.c_str());
}

// libxml2 uses null for absent text, and building a std::string from null is undefined, so null
// becomes an empty string.
std::string toString(const xmlChar* s) {
    return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

// No document may make the parser open anything besides the bytes it was given.
xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
    // Null tells libxml2 that the entity could not be loaded.
    return nullptr;
}

// What libxml2 would print on standard error (encoding errors, I/O
// errors) goes to the diagnostic log, so that a command's own error stays
// the one line it prints. The text arrives in pieces; each piece is logged.
void logLibxmlMessage(void*, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Cuts a longer message to 1023 characters plus the terminating zero.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The text is passed as an argument, not as the format, so a percent sign in a message is not
    // taken for a conversion.
    logMessage("libxml2: %s", text);
}

void logLibxmlError(void*, xmlErrorPtr error) {
    if (error != nullptr && error->message != nullptr) {
        logMessage("libxml2: %s", error->message);
    }
}

// libxml2 keeps its error handlers per thread; threads made later start
// with the defaults set here.
void initLibxml() {
    // The parser setup, the entity loader and the thread defaults are process-wide, so they are
    // set once even when several threads build their first document together.
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
        xmlThrDefSetGenericErrorFunc(nullptr, logLibxmlMessage);
        xmlThrDefSetStructuredErrorFunc(nullptr, logLibxmlError);
    });
    // Runs on every call, outside the once block, because a thread that already existed when the
    // defaults were set would otherwise keep its old handlers.
    xmlSetGenericErrorFunc(nullptr, logLibxmlMessage);
    xmlSetStructuredErrorFunc(nullptr, logLibxmlError);
}

// Text and CDATA children only: entity references are left out rather than
// expanded, so their replacement text is never built.
std::string childText(xmlNodePtr first) {
    // With children "a", an entity reference and "b" the result is "ab".
    std::string out;
    for (xmlNodePtr c = first; c != nullptr; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            out += toString(c->content);
        }
    }
    return out;
}

// The encoding a document declares in its XML declaration, upper-cased;
// empty when there is none.
std::string declaredEncoding(std::string_view bytes) {
    // Only the first 256 bytes are searched. UTF-16 text does not match "<?xml" because zero bytes
    // lie between its letters, so it gives an empty name here and callers must look for byte order
    // marks themselves.
    const std::string_view head = bytes.substr(0, 256);
    std::size_t at = 0;
    while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) {
        ++at;
    }
    if (head.substr(at, 5) != "<?xml") {
        return {};
    }
    const std::size_t close = head.find("?>", at);
    const std::size_t key = head.find("encoding", at);
    // An "encoding" found after "?>" belongs to the content, as in <?xml version="1.0"?><a
    // encoding="x"/>, and must not count.
    if (key == std::string_view::npos || (close != std::string_view::npos && key > close)) {
        return {};
    }
    // For <?xml version="1.0" encoding="gbk"?> key is 20, so i starts at 28 on the equals sign,
    // the quote is at 29, the closing quote at 33, and the result is "GBK".
    std::size_t i = key + 8;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) {
        ++i;
    }
    if (i >= head.size() || head[i] != '=') {
        return {};
    }
    ++i;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) {
        ++i;
    }
    if (i >= head.size() || (head[i] != '"' && head[i] != '\'')) {
        return {};
    }
    const char quote = head[i++];
    // The value must close with the same quote character it opened with, and within the searched
    // bytes; otherwise it counts as undeclared.
    const std::size_t end = head.find(quote, i);
    if (end == std::string_view::npos) {
        return {};
    }
    std::string name(head.substr(i, end - i));
    // Upper-casing by hand covers ASCII only and does not depend on the locale; the comparisons in
    // claimsUtf8 and encodingOverride rely on it.
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return name;
}

// A document that says it is UTF-8 (or says nothing, which means the same),
// as opposed to one with a UTF-16 or UTF-32 mark or another declared encoding.
bool claimsUtf8(std::string_view bytes) {
    // The UTF-32 little-endian mark also starts with FF FE, so this test covers it too.
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        return false;
    }
    // A UTF-32 big-endian mark starts with a zero byte, which no XML text in UTF-8 can do.
    if (bytes.size() >= 4 && bytes[0] == '\0') {
        return false;
    }
    const std::string name = declaredEncoding(bytes);
    return name.empty() || name == "UTF-8" || name == "UTF8";
}

// Chinese Windows files often declare GB2312 or GBK while using characters
// outside them; GB18030 contains both.
std::optional<std::string> encodingOverride(std::string_view bytes) {
    const std::string name = declaredEncoding(bytes);
    if (name == "GB2312" || name == "GBK" || name == "CP936" || name == "GB_2312-80" || name == "EUC-CN" ||
        name == "X-GBK" || name == "WINDOWS-936") {
        return std::string("GB18030");
    }
    return std::nullopt;
}

}  // namespace

// Sole owner of the tree. The declaration is kept as a flag rather than as a node, since libxml2
// writes it itself when saving.
struct XmlDocument::Impl {
    xmlDocPtr doc = nullptr;
    bool declaration = false;

    // May be called repeatedly. It frees every node of the document, so handles taken from it must
    // not be used afterwards.
    void reset() {
        if (doc != nullptr) {
            xmlFreeDoc(doc);
            doc = nullptr;
        }
        declaration = false;
    }
    ~Impl() { reset(); }
};

XmlDocument::XmlDocument() : m_impl(std::make_unique<Impl>()) {
    initLibxml();
}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
XmlDocument::~XmlDocument() = default;

bool XmlDocument::create() {
    m_impl->reset();
    m_impl->doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    return m_impl->doc != nullptr;
}

bool XmlDocument::load(const std::string& path) {
    // Clearing before the file is opened means a failed load leaves an empty document, not the
    // previous one.
    m_impl->reset();
    FileReader reader;
    if (!reader.open(path)) {
        return false;
    }
    const auto view = reader.memoryView();
    // Registered memory files are parsed straight from their view, without the copy and the size
    // limit below.
    if (reader.isMemory()) {
        return loadFromMemory(std::string_view(reinterpret_cast<const char*>(view.data()), view.size()));
    }
    std::string bytes;
    const std::int64_t size = reader.size();
    // The limit, 536870912 bytes, also keeps the size well inside the int that xmlReadMemory
    // takes.
    if (size < 0 || size > 512 * 1024 * 1024) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    // The second resize cuts the buffer to what was really read, so a short read does not leave
    // zero bytes at the end for the parser to reject.
    bytes.resize(reader.read(bytes.data(), bytes.size()));
    return loadFromMemory(bytes);
}

bool XmlDocument::loadFromMemory(std::string_view bytes) {
    m_impl->reset();
    // xmlReadMemory takes its length as an int; a larger size would not survive the cast.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        return false;
    }
    // NOCDATA turns CDATA sections into text nodes. NOENT is left out on purpose: despite its
    // name, that option would make the parser substitute entities.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    const auto encoding = encodingOverride(bytes);
    if (encoding) {
        // With the encoding given by the caller, the parser must ignore the declared name, or it
        // could switch back to the narrower one.
        options |= XML_PARSE_IGNORE_ENC;
    }
    m_impl->doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                encoding ? encoding->c_str() : nullptr, options);
    if (m_impl->doc == nullptr && !encoding && claimsUtf8(bytes)) {
        // A UTF-8 document with stray bytes that are not UTF-8 (a name from
        // another system written raw by some program): each such byte is
        // read as its escape character, so the document and every byte of
        // those names survive (see io/exact_text.h).
        const std::string safe = xmlSafeText(bytes);
        // If escaping changed nothing, the fault lies elsewhere in the document and a second parse
        // would fail in the same way.
        if (safe != bytes) {
            m_impl->doc = xmlReadMemory(safe.data(), static_cast<int>(safe.size()), nullptr, nullptr, options);
        }
    }
    // A tree without a root element counts as a failure and is freed, so after a false result doc
    // is null.
    return m_impl->doc != nullptr && xmlDocGetRootElement(m_impl->doc) != nullptr ? true : (m_impl->reset(), false);
}

XmlElement XmlDocument::root() const {
    return m_impl->doc != nullptr ? XmlElement(xmlDocGetRootElement(m_impl->doc)) : XmlElement();
}

std::vector<XmlElement> XmlDocument::selectNodes(std::string_view path) const {
    std::vector<std::string> names;
    std::size_t start = 0;
    // The "<=" lets an empty last part through: "a/" gives "a" and "", and an empty path gives one
    // empty name, so neither matches anything. For "lumisto/player" start goes 0, 8, 15 and the
    // loop ends with two names.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        names.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    std::vector<XmlElement> found;
    const xmlNodePtr top = m_impl->doc != nullptr ? xmlDocGetRootElement(m_impl->doc) : nullptr;
    // The first name must be the root element's own name; the search does not start at the root's
    // children.
    if (top == nullptr || names.empty() || toString(top->name) != names[0]) {
        return found;
    }
    // Walks down one level per name. Parents stay in document order and their children are visited
    // in order, so the matches come out in document order too.
    std::vector<xmlNodePtr> level{top};
    for (std::size_t i = 1; i < names.size(); ++i) {
        std::vector<xmlNodePtr> next;
        for (xmlNodePtr parent : level) {
            for (xmlNodePtr c = parent->children; c != nullptr; c = c->next) {
                if (c->type == XML_ELEMENT_NODE && toString(c->name) == names[i]) {
                    next.push_back(c);
                }
            }
        }
        level = std::move(next);
    }
    for (xmlNodePtr n : level) {
        found.push_back(XmlElement(n));
    }
    return found;
}

XmlElement XmlDocument::selectSingleNode(std::string_view path) const {
    auto all = selectNodes(path);
    return all.empty() ? XmlElement() : all.front();
}

void XmlDocument::appendProcessingInstruction(std::string_view target, std::string_view data) {
    // Creating the document comes first because create clears the declaration flag; a create or
    // load after this call drops the declaration again.
    if (m_impl->doc == nullptr && !create()) {
        return;
    }
    // Only the flag is stored and data is ignored; serialize lets libxml2 write the version and
    // encoding.
    if (target == "xml") {
        m_impl->declaration = true;
        return;
    }
    const std::string t(target);
    const std::string d(data);
    xmlNodePtr pi = xmlNewDocPI(m_impl->doc, xml(t), xml(d));
    if (pi == nullptr) {
        return;
    }
    const xmlNodePtr rootNode = xmlDocGetRootElement(m_impl->doc);
    // Inserting right before the root keeps several instructions in call order. With no root yet,
    // the instruction goes to the end of the document, and appendRoot later puts the root after
    // it.
    if (rootNode != nullptr) {
        xmlAddPrevSibling(rootNode, pi);
    } else {
        xmlAddChild(reinterpret_cast<xmlNodePtr>(m_impl->doc), pi);
    }
}

XmlElement XmlDocument::appendRoot(std::string_view name) {
    if (m_impl->doc == nullptr && !create()) {
        return XmlElement();
    }
    const std::string n(name);
    xmlNodePtr element = xmlNewDocNode(m_impl->doc, nullptr, xml(n), nullptr);
    if (element == nullptr) {
        return XmlElement();
    }
    // The old root is unlinked and handed back, so it must be freed here; handles into the old
    // tree dangle from then on.
    xmlNodePtr old = xmlDocSetRootElement(m_impl->doc, element);
    if (old != nullptr) {
        xmlFreeNode(old);
    }
    return XmlElement(element);
}

std::string XmlDocument::serialize() const {
    if (m_impl->doc == nullptr) {
        return {};
    }
    xmlBufferPtr buffer = xmlBufferCreate();
    if (buffer == nullptr) {
        return {};
    }
    // Loading does not set the flag, so a loaded document is written without a declaration unless
    // "xml" was requested after the load.
    const int options = m_impl->declaration ? 0 : XML_SAVE_NO_DECL;
    xmlSaveCtxtPtr ctxt = xmlSaveToBuffer(buffer, "UTF-8", options);
    std::string out;
    if (ctxt != nullptr) {
        xmlSaveDoc(ctxt, m_impl->doc);
        // Closing flushes the pending output into the buffer, so the contents may be read only
        // after it, and must be copied before the buffer is freed.
        xmlSaveClose(ctxt);
        out.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                   static_cast<std::size_t>(xmlBufferLength(buffer)));
    }
    xmlBufferFree(buffer);
    return out;
}

bool XmlDocument::save(const std::string& path) const {
    if (m_impl->doc == nullptr) {
        return false;
    }
    const std::string bytes = serialize();
    // Empty output means that serializing failed; stopping here keeps the existing file from being
    // replaced by an empty one.
    return !bytes.empty() && writeFileAtomically(path, bytes);
}

std::string XmlElement::name() const {
    return m_node != nullptr ? toString(node(m_node)->name) : std::string();
}

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    if (m_node == nullptr) {
        return std::nullopt;
    }
    for (xmlAttrPtr a = node(m_node)->properties; a != nullptr; a = a->next) {
        if (a->type == XML_ATTRIBUTE_NODE && toString(a->name) == name) {
            // An attribute written as a="" has no text to collect and gives an empty string, which
            // stays distinct from nullopt for a missing one.
            return childText(a->children);
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> XmlElement::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (m_node == nullptr) {
        return out;
    }
    for (xmlAttrPtr a = node(m_node)->properties; a != nullptr; a = a->next) {
        out.emplace_back(toString(a->name), childText(a->children));
    }
    return out;
}

std::string XmlElement::text() const {
    return m_node != nullptr ? childText(node(m_node)->children) : std::string();
}

std::vector<XmlElement> XmlElement::childElements() const {
    std::vector<XmlElement> out;
    if (m_node == nullptr) {
        return out;
    }
    for (xmlNodePtr c = node(m_node)->children; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            out.push_back(XmlElement(c));
        }
    }
    return out;
}

XmlElement XmlElement::firstChild(std::string_view name) const {
    if (m_node == nullptr) {
        return XmlElement();
    }
    for (xmlNodePtr c = node(m_node)->children; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && ::toString(c->name) == name) {
            return XmlElement(c);
        }
    }
    return XmlElement();
}

std::optional<std::string> XmlElement::exactAttribute(std::string_view name) const {
    std::optional<std::string> text = attribute(name);
    if (text) {
        *text = bytesFromExactText(*text);
    }
    return text;
}

void XmlElement::setExactAttribute(std::string_view name, std::string_view bytes) {
    // The escaped form still takes the usual path, so it also passes through xmlSafeText.
    setAttribute(name, exactTextForm(bytes));
}

void XmlElement::setAttribute(std::string_view name, std::string_view value) {
    if (m_node == nullptr) {
        return;
    }
    const std::string n(name);
    const std::string v = xmlSafeText(value);
    // xmlSetProp would read "&name;" in the value as an entity reference;
    // the value is plain text, so the attribute is built from a text node.
    xmlAttrPtr existing = xmlHasProp(node(m_node), xml(n));
    if (existing != nullptr) {
        // Emptying the attribute instead of removing it keeps its place in the list; without this
        // step the new text would be added to the old.
        xmlNodeSetContent(reinterpret_cast<xmlNodePtr>(existing), nullptr);
        xmlNodePtr t = xmlNewDocText(node(m_node)->doc, nullptr);
        xmlNodeAddContent(t, xml(v));
        xmlAddChild(reinterpret_cast<xmlNodePtr>(existing), t);
        return;
    }
    // xmlNewProp appends to the attribute list, keeping the order set.
    xmlAttrPtr attr = xmlNewProp(node(m_node), xml(n), nullptr);
    if (attr == nullptr) {
        return;
    }
    xmlNodePtr t = xmlNewDocText(node(m_node)->doc, nullptr);
    // xmlNodeAddContent takes the text literally, so "A&B" is held as it is, written as "A&amp;B"
    // and read back as "A&B".
    xmlNodeAddContent(t, xml(v));
    xmlAddChild(reinterpret_cast<xmlNodePtr>(attr), t);
}

void XmlElement::setIntAttribute(std::string_view name, std::int64_t value) {
    setAttribute(name, std::to_string(value));
}

void XmlElement::setFlagAttribute(std::string_view name, bool value) {
    setAttribute(name, value ? "-1" : "0");
}

XmlElement XmlElement::appendElement(std::string_view name) {
    if (m_node == nullptr) {
        return XmlElement();
    }
    const std::string n(name);
    xmlNodePtr child = xmlNewDocNode(node(m_node)->doc, nullptr, xml(n), nullptr);
    if (child == nullptr) {
        return XmlElement();
    }
    // The parent's tree takes ownership of the child; the handle only refers to it.
    return XmlElement(xmlAddChild(node(m_node), child));
}

void XmlElement::appendText(std::string_view value) {
    if (m_node == nullptr) {
        return;
    }
    const std::string v = xmlSafeText(value);
    // The node may be freed when it is merged into a preceding text node, so t must not be used
    // after xmlAddChild.
    xmlNodePtr t = xmlNewDocText(node(m_node)->doc, nullptr);
    xmlNodeAddContent(t, xml(v));
    // xmlAddChild merges adjacent text nodes, which is what a writer wants.
    xmlAddChild(node(m_node), t);
}
