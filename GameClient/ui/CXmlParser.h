// CXmlParser: the owner of one parsed XML document (TinyXML) with the lookups the window system, the
// configuration loader and the scripts use: the root element, the root's children by attribute or by
// name, and a few building operations for scripts that write documents.
#pragma once

#include <tinyxml.h>

#include <string>

class CXmlParser {
public:
    CXmlParser();
    // Destroys the held document: every element pointer obtained from it becomes invalid (and every
    // script value of one a null object).
    virtual ~CXmlParser();
    CXmlParser(const CXmlParser&) = delete;
    CXmlParser& operator=(const CXmlParser&) = delete;

    // Loads `name`, resolved through the file search paths, as text and parses it with the TinyXML
    // `encoding` (1 = UTF-8). When a document is already held: true, nothing loaded. A text that
    // is not well-formed is logged once as FILE:LINE: error; what was read before the error is
    // kept (true), see IsComplete. False (no document held) when the file cannot be read, or when
    // not even its first element could be read (logged). The document's value is the resolved
    // path, so problems found later can name the file.
    bool LoadXmlFile(const char* name, int encoding);
    // Parses `text` into a new document, with the same rules as LoadXmlFile ("(text)" stands for
    // the file name). When a document is already held: true, nothing parsed. False for a null
    // `text`.
    bool Parse(const char* text, int encoding);
    // False for a node of the held document that a parse error cut short (the node being read
    // when the error came, and the elements that enclose it); true for every other node, and for
    // every node of a document that parsed cleanly.
    bool IsComplete(const TiXmlNode* node) const;
    // True when a document was held and has been destroyed.
    bool UnLoad();
    // Writes the held document to the full path the file utilities give for `name`; nothing
    // without a document or name.
    void SaveFile(const char* name);

    // The document's first element, or null.
    TiXmlElement* GetRootNode();
    // The first child element of the root whose attribute `attr` exists and equals `value` as text.
    // Null when none, when an argument is null, or without a root ("read root node error" logged).
    TiXmlElement* GetNodeByProp(const char* attr, const char* value);
    // The first child element of the root whose attribute `attr`, read as a number, equals `value`.
    // The number read last carries over to elements without the attribute. Null when none.
    TiXmlElement* GetNodeByProp(const char* attr, double value);
    // Text of the first child element of the root named `name`; null when none or without text.
    const char* GetNodeTextByName(const char* name);
    // The same as a string; empty when nothing matches.
    std::string getNodeText(const std::string& name);

    // Discards any held document and starts an empty one.
    void createDoc();
    // Appends `node` at the document's top level; the document then owns it. Nothing happens (the
    // caller keeps `node`) without a document, or when `node` is a document or already has a parent.
    void addChild(TiXmlNode* node);
    // Appends `node` as the last child of `parent`, which then owns it. Nothing happens (the caller
    // keeps `node`) when the document, `parent` or `node` is missing, when `node` is a document or
    // already has a parent, or when `parent` lies inside `node`.
    void addChild(TiXmlNode* parent, TiXmlNode* node);
    // A new element called `name` at the document's top level; null without a document.
    TiXmlElement* addChildNode(const std::string& name);
    // A new element called `name` as the last child of `parent`; null without a document or parent.
    TiXmlElement* addChildNode(TiXmlElement* parent, const std::string& name);

    // Turns the script values of `root` and of every node below it into null objects; called before
    // such nodes are freed.
    static void ForgetScriptNodes(TiXmlNode* root);

    // The held document, or null.
    TiXmlDocument* GetDocument() { return m_pDocument; }

    // Deepest element nesting accepted: TinyXML parses recursively, so deeper documents are
    // refused before parsing.
    static constexpr int kMaxNestingDepth = 512;
    // An upper estimate of `text`'s element nesting depth (comments, CDATA, declarations and
    // quoted attribute values skipped).
    static int NestingDepth(const char* text);
    // The line of the first byte of `text` that is not part of a well-formed UTF-8 character; 0
    // when the whole text is valid UTF-8.
    static int InvalidUtf8Line(const char* text);
    // Parses `text` into `document` as LoadXmlFile does (nesting and UTF-8 guards, then TinyXML).
    // A text that is not valid UTF-8 is read as legacy bytes: true, with the first broken line and
    // a warning in `*line` / `*error`. False with the error's line and description there when it
    // cannot be parsed; true with `*error` empty when all went well.
    static bool ParseDocument(TiXmlDocument* document, const char* text, int encoding, int* line,
                              std::string* error);

private:
    bool __ParseInto(const char* text, int encoding, const std::string& fileName);
    TiXmlElement* __Root();
    // Frees the held document after its nodes' script values are forgotten.
    void __FreeDocument();

    TiXmlDocument* m_pDocument = nullptr;
};
