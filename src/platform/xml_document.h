#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// XML documents for Lumisto's own files and the lyrics service's answers.
// Reading never touches the network, never loads a DTD or an external entity
// and never expands entity references (so a reference to a file stays
// unread and a "billion laughs" document stays small). Documents in any
// declared encoding are read (GBK and GB2312 as GB18030, their superset);
// all text is handed out as UTF-8. A document in UTF-8 that holds stray
// bytes that are not UTF-8 is read with those bytes as escape characters
// (io/exact_text.h) rather than refused. Everything written is UTF-8 that
// XML 1.0 accepts. A document belongs to one thread.

class XmlDocument;

// A handle to an element of a document; valid while its document lives.
class XmlElement {
public:
    XmlElement() = default;
    explicit operator bool() const { return m_node != nullptr; }

    std::string name() const;
    // The attribute's value, or nothing when the element has no such
    // attribute (an empty value is present and empty).
    std::optional<std::string> attribute(std::string_view name) const;
    // An attribute written with setExactAttribute, as the bytes it was
    // given (io/exact_text.h); for other text the same as `attribute`.
    std::optional<std::string> exactAttribute(std::string_view name) const;
    // Every attribute in document order.
    std::vector<std::pair<std::string, std::string>> attributes() const;
    // The text directly inside the element (text and CDATA children).
    std::string text() const;
    std::vector<XmlElement> childElements() const;
    XmlElement firstChild(std::string_view name) const;

    // Sets or replaces an attribute; new attributes follow the existing ones.
    // Bytes that XML cannot carry (not UTF-8, control characters) are written
    // as their escape characters (io/exact_text.h), so the file stays
    // well-formed whatever the value holds.
    void setAttribute(std::string_view name, std::string_view value);
    // For names and other text that must come back byte for byte, also when
    // it is not UTF-8: read it with exactAttribute.
    void setExactAttribute(std::string_view name, std::string_view bytes);
    void setIntAttribute(std::string_view name, std::int64_t value);
    // Booleans as "-1" (true) or "0" (false).
    void setFlagAttribute(std::string_view name, bool value);

    XmlElement appendElement(std::string_view name);
    // A text node written unchanged, such as "\n\t" between elements.
    void appendText(std::string_view text);

private:
    friend class XmlDocument;
    explicit XmlElement(void* node) : m_node(node) {}
    void* m_node = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Starts an empty document (dropping what was loaded).
    bool create();
    // Reads a file (a memory file registered under the name is read instead).
    // False for a missing file or one that is not well-formed; nothing is
    // kept then.
    bool load(const std::string& path);
    bool loadFromMemory(std::string_view bytes);

    XmlElement root() const;
    // A path of element names from the root joined by "/", such as
    // "lumisto/player": the first match, or an empty handle.
    XmlElement selectSingleNode(std::string_view path) const;
    // Every match in document order.
    std::vector<XmlElement> selectNodes(std::string_view path) const;

    // Target "xml" stands for the declaration, which is then written as
    // <?xml version="1.0" encoding="UTF-8"?>; other targets add a processing
    // instruction before the root.
    void appendProcessingInstruction(std::string_view target, std::string_view data);
    // Creates the root element (replacing an earlier one).
    XmlElement appendRoot(std::string_view name);

    // The document as UTF-8 text.
    std::string serialize() const;
    // Writes the document in UTF-8 to a temporary file beside `path` and
    // renames it over the target, so an interrupted save keeps the old file.
    bool save(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
