#include "cli/russian_formatter.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "cli/command_line.h"

namespace tolvek {
namespace {

constexpr std::size_t kDescriptionColumn = 30;
constexpr std::size_t kPurposeColumn = 40;

std::size_t Characters(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string OptionNames(const CLI::Option& option) {
    std::string names;
    for (const auto& s : option.get_snames())
        names.append(names.empty() ? "-" : ", -").append(s);
    for (const auto& l : option.get_lnames())
        names.append(names.empty() ? "--" : ", --").append(l);
    if (!option.get_type_name().empty()) names.append(" ").append(option.get_type_name());
    return names;
}

// "  names   description", the description's further lines under its first.
void WriteOption(std::ostream& out, const CLI::Option& option) {
    const std::string names = "  " + OptionNames(option);
    out << names;
    if (Characters(names) + 2 > kDescriptionColumn)
        out << "\n" << std::string(kDescriptionColumn, ' ');
    else
        out << std::string(kDescriptionColumn - Characters(names), ' ');
    std::istringstream lines(option.get_description());
    std::string line;
    for (bool first = true; std::getline(lines, line); first = false)
        out << (first ? "" : "\n" + std::string(kDescriptionColumn, ' ')) << line;
    out << "\n";
}

}  // namespace

std::string RussianFormatter::make_help(const CLI::App* app, std::string name,
                                        CLI::AppFormatMode) const {
    if (name.empty()) name = app->get_name();
    std::ostringstream out;
    out << app->get_description() << "\n\nИспользование:\n";
    for (const UsageLine& usage : kUsageLines) {
        const std::string line = "  " + name + " " + usage.arguments;
        out << line
            << std::string(kPurposeColumn - std::min(kPurposeColumn - 2, Characters(line)), ' ')
            << usage.purpose << "\n";
    }

    // An option without a group is no option for the user (CLI11's way of hiding one).
    std::vector<std::string> groups;
    for (const CLI::Option* option : app->get_options())
        if (!option->get_positional() && !option->get_group().empty() &&
            std::find(groups.begin(), groups.end(), option->get_group()) == groups.end())
            groups.push_back(option->get_group());
    // --help and --quiet, defined first, are listed last.
    std::stable_partition(groups.begin(), groups.end(),
                          [](const std::string& group) { return group != kGeneralGroup; });
    for (const auto& group : groups) {
        out << "\n" << group << ":\n";
        for (const CLI::Option* option : app->get_options())
            if (!option->get_positional() && option->get_group() == group)
                WriteOption(out, *option);
    }
    out << "\n" << app->get_footer() << "\n";
    return out.str();
}

}  // namespace tolvek
