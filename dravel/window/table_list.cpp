/*
 * Builds and walks a circular doubly linked list of table entries around an anchor that holds no
 * table and marks both ends: every walk starts at anchor->next and stops on coming back to the
 * anchor. Entries are appended, then sorted in place by relinking, and row lookups count along the
 * ring from its start.
 */
#include "dravel/window/table_list.h"

#include <string>

namespace zintu::dravel {

namespace {

std::string padded(std::string_view text, std::size_t width)
{
    // Cuts to width first, then pads with blanks, so the result is always exactly width bytes.
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string upperTrimmed(std::string_view text)
{
    std::string out(text);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Only ASCII letters are upper-cased; bytes above 0x7F keep their case.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Byte order by unsigned value, trailing blanks ignored.
bool nameGreater(const TTableNode& a, const TTableNode& b)
{
    const std::string left = upperTrimmed(a.name.view());
    const std::string right = upperTrimmed(b.name.view());
    return std::string_view(left).compare(right) > 0;
}

void unlink(TTableNode* node)
{
    // The removed node keeps its own links; callers relink it at once.
    node->previous->next = node->next;
    node->next->previous = node->previous;
}

void insertAfter(TTableNode* position, TTableNode* node)
{
    node->previous = position;
    node->next = position->next;
    position->next->previous = node;
    position->next = node;
}

}  // namespace

TTableNode* NewTableRing()
{
    auto* anchor = new TTableNode;
    anchor->anchor = true;
    anchor->name = std::string(25, '0');
    anchor->recordCount = 0;
    anchor->next = anchor;
    anchor->previous = anchor;
    return anchor;
}

TTableNode* AddTableNode(TTableNode* anchor, std::string_view name, std::string_view description,
                         std::int32_t tableNumber)
{
    auto* node = new TTableNode;
    node->name = padded(name, 25);
    node->description = padded(description, 40);
    node->tableNumber = tableNumber;
    node->recordCount = 0;
    // Inserting after the last entry appends just before the anchor, keeping arrival order until
    // sorted.
    insertAfter(anchor->previous, node);
    return node;
}

void SortTableRing(TTableNode* anchor)
{
    // Exchange passes until one makes no exchange; a pass goes on after an
    // exchanged pair. Names are distinct, so the order is total.
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        TTableNode* node = anchor->next;
        // A pass ends when the next pair would include the anchor, so an empty or one-entry ring
        // makes no exchange.
        while (node != anchor && node->next != anchor) {
            TTableNode* successor = node->next;
            // For entries A, C, B: C is greater than B, so B moves before C, giving A, B, C, and
            // the pass resumes at the entry after C.
            if (nameGreater(*node, *successor)) {
                unlink(successor);
                insertAfter(node->previous, successor);
                exchanged = true;
                node = node->next;  // the pass goes on after the pair
            } else {
                node = successor;
            }
        }
    }
}

std::int32_t CountTableNodes(const TTableNode* anchor)
{
    std::int32_t count = 0;
    for (const TTableNode* node = anchor->next; node != anchor; node = node->next) ++count;
    return count;
}

std::int32_t CountSelectedTables(const TTableNode* anchor)
{
    std::int32_t count = 0;
    for (const TTableNode* node = anchor->next; node != anchor; node = node->next)
        if (node->selected) ++count;
    return count;
}

void DisposeTableRing(TTableNode* anchor)
{
    if (!anchor) return;
    TTableNode* node = anchor->next;
    while (node != anchor) {
        // The next link is read before the delete frees the node.
        TTableNode* next = node->next;
        delete node;
        node = next;
    }
    delete anchor;
}

TTableNode* NodeOfRow(TTableNode* anchor, int row, int firstRow)
{
    // Rows before firstRow, and rows past the last entry, where the walk arrives back at the
    // anchor, both give the anchor.
    if (row < firstRow) return anchor;
    TTableNode* node = anchor->next;
    for (int r = firstRow; r < row && node != anchor; ++r) node = node->next;
    return node;
}

TableRing::TableRing() : anchor_(NewTableRing())
{
    for (int number = 1; number <= 23; ++number)
        AddTableNode(anchor_, tableNameOf(number), tableDescriptionOf(number), number);
    SortTableRing(anchor_);
}

}  // namespace zintu::dravel
