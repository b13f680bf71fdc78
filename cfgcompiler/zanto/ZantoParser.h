#pragma once

// The LR(0) parser generator of the ZANTO library and the syntax trees its
// parse driver builds.

#include "cfgcompiler/zanto/ZantoLexer.h"

namespace Gliv::ZANTO {

// An application's attachment to a syntax-tree node; the node owns it.
class IPrsAttr {
public:
    virtual void AttrDestroy() = 0;

protected:
    ~IPrsAttr() = default;
};

class IPrsNode {
public:
    // Destroys the node, its subtree and their attributes.
    virtual int NodeDestroy() = 0;
    virtual unsigned long NodeGetTag() = 0;
    // Null for a node made from a production.
    virtual SLexToken* NodeGetToken() = 0;
    virtual IPrsNode* NodeGetParent() = 0;
    virtual unsigned long NodeGetChildCount() = 0;
    // Null past the count; a slot inside the count may be null too.
    virtual IPrsNode* NodeGetChild(unsigned long index) = 0;
    // A previous attribute is not destroyed.
    virtual void NodeSetAttr(IPrsAttr* attr) = 0;
    virtual IPrsAttr* NodeGetAttr() = 0;

protected:
    ~IPrsNode() = default;
};

// Takes the items of a text's top-level list while the text is still being
// parsed, so that a long text never stands as one tree.
class IPrsItemSink {
public:
    // Called each time the start rule's one item (a list, in a grammar whose
    // start is "start: list" with "list: item | list item") is complete at the
    // bottom of the parse stack, with the node the list was made from. True
    // takes the node: it leaves the tree and its memory is reused (attributes
    // the sink set are the sink's to destroy first), so the next node made for
    // the list holds a null where the taken one stood. False leaves it there.
    virtual bool SinkItem(IPrsNode* node) = 0;

protected:
    ~IPrsItemSink() = default;
};

class IPrsParser {
public:
    virtual int PrsDestroy() = 0;
    // The lexer of the parsed text: the application registers its token
    // expressions here, with the tags of its terminals.
    virtual ILexLexer* PrsGetLexer() = 0;
    virtual int PrsRegisterT(const char* name, unsigned long tag, unsigned long astTag) = 0;
    virtual int PrsRegisterNT(const char* name, const char* production, unsigned long astTag) = 0;
    // 0 when already built. The start rule is the one named "start".
    virtual int PrsBuild() = 0;
    virtual int PrsSetRuleAlias(const char* name, const char* alias) = 0;
    // The abstract syntax tree (owned by the caller) or null.
    virtual IPrsNode* PrsExecute(const char* text, unsigned long tabWidth) = 0;
    // As PrsExecute, handing the list's items to the sink as they complete.
    // 1 when the text parsed, *rest then being the tree of what the sink did
    // not take (owned by the caller; null when it took everything); 0 on a
    // syntax error. A parser with backtracking builds the whole tree and
    // calls no sink, since a taken item could still be undone. An exception
    // from the sink ends the parse and reaches the caller.
    virtual int PrsExecuteItems(const char* text, unsigned long tabWidth, IPrsItemSink* sink, IPrsNode** rest) = 0;
    virtual const char* PrsGetLastError(unsigned long* line, unsigned long* column) = 0;

protected:
    ~IPrsParser() = default;
};

// backtrackWindow 0 turns backtracking off; 0xFFFFFFFF keeps every alternative.
IPrsParser* PrsCreateParser(unsigned long backtrackWindow);

} // namespace Gliv::ZANTO
