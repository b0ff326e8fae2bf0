// Fills a data directory with a synthetic office:
//   generate_office DATA_DIRECTORY [--seed=N] [--persons=N] [--years=N]
//                   [--last-year=YYYY] [--actions=N] [--last-date=YYYYMMDD]
// The directory is made when missing; its tables are replaced.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "tools/office_generator/office_generator.h"

namespace {

// Returns false when arg does not start with name. Otherwise it parses the rest as a signed
// decimal and throws on anything but a whole number, so "--seed=" or "--seed=12x" fails outright
// instead of being tried as another option.
bool readOption(std::string_view arg, std::string_view name, std::int64_t& value)
{
    if (arg.substr(0, name.size()) != name) return false;
    const std::string_view text = arg.substr(name.size());
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw std::invalid_argument("not a whole number: " + std::string(arg));
    return true;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: generate_office DATA_DIRECTORY [--seed=N] [--persons=N] [--years=N] [--last-year=YYYY] "
                 "[--actions=N] [--last-date=YYYYMMDD]\n");
    // Status 2 marks bad usage, kept apart from 1 for a failure while generating.
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    zintu::tools::OfficeSize size;
    std::string directory;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            std::int64_t value = 0;
            // A negative seed is converted to unsigned, so --seed=-1 gives the largest
            // std::uint64_t.
            if (readOption(arg, "--seed=", value))
                size.seed = static_cast<std::uint64_t>(value);
            else if (readOption(arg, "--persons=", value) && value >= 1 && value <= 9999)
                size.persons = static_cast<int>(value);
            else if (readOption(arg, "--years=", value) && value >= 1 && value <= 100)
                size.years = static_cast<int>(value);
            else if (readOption(arg, "--last-year=", value) && value >= 1900 && value <= 9999)
                size.lastYear = static_cast<int>(value);
            else if (arg.rfind("--last-date=", 0) == 0 && arg.size() == 20)
                size.lastDate = arg.substr(12);
            else if (readOption(arg, "--actions=", value) && value >= 0)
                size.actions = value;
            else if (!arg.empty() && arg[0] != '-' && directory.empty())
                directory = arg;
            else
                return usage();
        }
        if (directory.empty()) return usage();
        // Also creates missing parent directories, and does nothing when the directory already
        // exists.
        std::filesystem::create_directories(directory);
        zintu::platform::Database db(directory, zintu::platform::Database::OpenMode::Create);
        const auto counts = zintu::tools::generateOffice(db, size);
        std::printf("%s: %lld persons, %lld customers, %lld projects, %lld tasks, %lld actions "
                    "(%lld description lines), %lld invoices\n",
                    db.path().c_str(), static_cast<long long>(counts.persons), static_cast<long long>(counts.customers),
                    static_cast<long long>(counts.projects), static_cast<long long>(counts.tasks),
                    static_cast<long long>(counts.actions), static_cast<long long>(counts.actionDescriptions),
                    static_cast<long long>(counts.invoices));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_office: %s\n", e.what());
        return 1;
    }
}
