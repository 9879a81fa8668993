#pragma once
#include <QString>

#include <functional>
#include <vector>

class QWidget;

// Constructs a page object with no parent. Empty while the page class does not exist yet: its tree
// item then shows an empty page area.
using PageFactory = std::function<QWidget*()>;

template <class Page>
QWidget* MakePage()
{
    return new Page();
}

// One page object of the main window: the class, its dialog template and how to construct it.
struct PageMember {
    const char* className;
    int templateId;
    PageFactory factory;
};

// The roots of the tree and its one intermediate node.
enum class TreePlace { None, RootPos, RootCustomer, RootMicro, RootPortable, RootAllInOne, RootWiFi, RootProduction, NodeH13 };

// The text of a tree entry: a fixed text, a string of the table, or string 212 ("%s Series")
// around a model name.
struct TreeLabel {
    int stringId = 0;
    const char* text = nullptr;   // fixed text (UTF-8) when stringId is 0
    const char* series = nullptr; // the model that string 212 is formatted with

    QString Text() const;
};

// One entry of the tree, in insertion order. A root has `self` set and no parent; the node has
// `self` and its parent; a model item has its parent and the class of its page member.
struct TreeEntry {
    TreePlace self;
    TreePlace parent;
    TreeLabel label;
    const char* pageClass;
};

// The class whose page the two board-revision radio buttons belong to.
inline constexpr const char* kBoardRevisionPage = "CDialog_PortableF70";

// The page objects of the main window in the order it constructs them (it destroys them in the
// reverse order). Every listed page and the fourteen pages that are never listed.
std::vector<PageMember> ModelPageMembers();
// The tree without the production root.
const std::vector<TreeEntry>& ModelTree();
// The production root and its items (production edition only).
const std::vector<TreeEntry>& ProductionTree();
