// The data operations' names (zintu/operations/generated/): per view its use
// and release, join, window, range, row location and step; per table the use
// and release of its parents and its record operations. Each is one call of
// the template in zintu/operations/templates.h that holds the behaviour.
#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "schema/tables.h"
#include "zintu/operations/catalogue.h"

namespace zintu::names {

namespace {

// Qualified with storage:: because the generated functions live in zintu::operations; a table
// named Task gives storage::TTaskNode.
std::string nodeOf(schema::TableId table) { return "storage::T" + std::string(schema::table(table).name) + "Node"; }

// Writes one view's block: a comment naming its table, index and index fields, then Use and
// Release for every view, then each of the five grid operations only when its flag in the
// catalogue entry is set. Each function forwards to a template instantiated with the view's id.
void writeView(Header& header, const operations::ViewOperations& ops)
{
    const schema::IndexDef& index = schema::view(ops.view);
    const std::string v(index.viewName);
    const std::string id = "ViewId::" + v;
    const std::string node = nodeOf(index.table);
    header.line();
    header.comment(v + ": " + std::string(schema::table(index.table).name) + " through " + std::string(index.name) +
                   " (" + std::string(index.fieldText) + ")");
    // For a view named X this is the function UseX(Operations& operations) whose body is
    // operations.use(ViewId::X).
    header.function("inline void Use" + v, "Operations& operations", "operations.use(" + id + ");");
    header.function("inline void Release" + v, "Operations& operations", "operations.release(" + id + ");");
    // The node's type comes from the view's table, not from the view, so all views of one table
    // take the same node type.
    if (ops.join)
        header.function("inline void Join" + v + "Parents",
                        "Operations& operations, " + node + "* node, std::string_view filter, std::uint8_t depth",
                        "joinParents<" + id + ">(operations, node, filter, depth);");
    if (ops.window)
        header.function("inline void Load" + v + "Window",
                        "Operations& operations, " + node +
                            "* ring, std::uint8_t depth, bool noCount, bool keepKey, std::int32_t position, "
                            "std::int32_t scrollBy, std::int32_t maxRows, std::int32_t& total, std::uint8_t& status",
                        "loadWindow<" + id +
                            ">(operations, ring, depth, noCount, keepKey, position, scrollBy, maxRows, total, status);");
    if (ops.range)
        header.function("inline void Load" + v + "Range",
                        "Operations& operations, " + node + "* ring, const " + node + "* low, const " + node +
                            "* high, std::uint8_t depth",
                        "loadRange<" + id + ">(operations, ring, low, high, depth);");
    // Locate is the only view operation with a result, so only its statement starts with return.
    if (ops.locate)
        header.function("inline std::int32_t Locate" + v + "Row",
                        "Operations& operations, " + node + "* node, std::uint8_t depth",
                        "return locateRow<" + id + ">(operations, node, depth);");
    if (ops.step)
        header.function("inline void Step" + v,
                        "Operations& operations, " + node +
                            "* node, std::int32_t n, std::uint8_t depth, std::uint8_t& status",
                        "stepRecord<" + id + ">(operations, node, n, depth, status);");
}

// Writes one table's block: the use and release pair of its parents together under one flag, then
// fetch, has, save and resync, each under its own flag. Every table gets at least its comment
// line.
void writeTable(Header& header, const operations::TableOperations& ops)
{
    const std::string t(schema::table(ops.table).name);
    const std::string id = "TableId::" + t;
    const std::string node = nodeOf(ops.table);
    header.line();
    header.comment(t);
    if (ops.parents) {
        header.function("inline void Use" + t + "Parents", "Operations& operations",
                        "operations.useParents(" + id + ");");
        header.function("inline void Release" + t + "Parents", "Operations& operations",
                        "operations.releaseParents(" + id + ");");
    }
    if (ops.fetch)
        header.function("inline void Fetch" + t, "Operations& operations, " + node + "* node",
                        "fetchRecord<" + id + ">(operations, node);");
    // Has reads the node only, so its node parameter is const, like Save's; Fetch writes into a
    // non-const node.
    if (ops.has)
        header.function("inline bool Has" + t, "Operations& operations, const " + node + "* node",
                        "return hasRecord<" + id + ">(operations, node);");
    if (ops.save)
        header.function("inline void Save" + t, "Operations& operations, const " + node + "* node",
                        "saveRecord<" + id + ">(operations, node);");
    if (ops.resync)
        header.function("inline void Resync" + t, "Operations& operations", "resyncTable<" + id + ">(operations);");
}

// Builds named_operations.h, with every view block first in catalogue order and then every table
// block, all inside one zintu::operations namespace.
GeneratedFile namedOperationsFile()
{
    Header header("The data operations under their names, from the lists of\n"
                  "zintu/operations/catalogue.h: per view its use and release and the operations\n"
                  "of its list grids, per table the use and release of its parents and its record\n"
                  "operations.");
    header.include("zintu/operations/templates.h");
    header.beginNamespace("zintu::operations");
    for (const operations::ViewOperations& ops : operations::viewOperations) writeView(header, ops);
    for (const operations::TableOperations& ops : operations::tableOperations) writeTable(header, ops);
    header.endNamespace();
    // The path lies in this module's folder zintu/operations/generated, so main.cpp's stale-header
    // sweep keeps the file.
    return {"zintu/operations/generated/named_operations.h", header.text()};
}

// Erase, CascadeDelete, Replicate and Duplicate of the tables that have them.
GeneratedFile dependantsFile()
{
    Header header("Deleting a row with its dependants and copying a row with its structure,\n"
                  "under their names, from the list of zintu/operations/catalogue.h; each is one\n"
                  "call of the template in zintu/operations/dependants.h.");
    header.include("zintu/operations/dependants.h");
    header.beginNamespace("zintu::operations");
    // One block per copyOperations entry; an entry with neither erase nor duplicate set still gets
    // its comment line.
    for (const operations::CopyOperations& ops : operations::copyOperations) {
        const std::string t(schema::table(ops.table).name);
        const std::string id = "TableId::" + t;
        const std::string node = nodeOf(ops.table);
        header.line();
        std::string walks;
        const operations::DependantWalks all = operations::dependantWalks(ops.table);
        // Joins the view names of the dependant walks with ", ", marking each walk that
        // copiedThrough reports with " (copied)"; e.g. walks through views A and B, with only B
        // copied, give "A, B (copied)".
        for (std::size_t i = 0; i < all.count; ++i)
            walks += (walks.empty() ? "" : ", ") + std::string(schema::view(all.walks[i].view).viewName) +
                     (operations::copiedThrough(all, i) ? " (copied)" : "");
        // An empty walk list writes "no dependants" instead of leaving nothing after the colon.
        header.comment(t + ": " + (walks.empty() ? std::string("no dependants") : walks));
        // Erase, CascadeDelete and Replicate are all written under the one erase flag; Duplicate
        // has its own flag.
        if (ops.erase) {
            header.function("inline bool Erase" + t, "Operations& operations, const " + node + "* node",
                            "return eraseRecord<" + id + ">(operations, node);");
            header.function("inline bool CascadeDelete" + t, "Operations& operations, const " + node + "* node",
                            "return cascadeDelete<" + id + ">(operations, node);");
            header.function("inline void Replicate" + t,
                            "Operations& operations, const " + node + "* newNode, const " + node +
                                "* oldNode, bool withSecondary",
                            "replicateRecord<" + id + ">(operations, newNode, oldNode, withSecondary);");
        }
        if (ops.duplicate)
            header.function("inline bool Duplicate" + t,
                            "Operations& operations, const " + node + "* newNode, const " + node + "* oldNode",
                            "return duplicateRecord<" + id + ">(operations, newNode, oldNode);");
    }
    header.endNamespace();
    return {"zintu/operations/generated/dependants.h", header.text()};
}

}  // namespace

// The order here is the order main.cpp writes the two files and lists them in its check.
std::vector<GeneratedFile> operationsFiles() { return {namedOperationsFile(), dependantsFile()}; }

}  // namespace zintu::names
