#include "cli/russian_formatter.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/help_lines.h"
#include "cli/progress_line.h"

namespace tolvek {
namespace {

// The width of an 80-column console: no line of the help is wider.
constexpr std::size_t kWidth = 80;
constexpr std::size_t kDescriptionColumn = 30;
constexpr std::size_t kPurposeColumn = 40;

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
    const std::string indent(kDescriptionColumn, ' ');
    std::istringstream lines(option.get_description());
    std::string line;
    for (bool first = true; std::getline(lines, line); first = false) {
        std::istringstream pieces(WrappedLine(line, kWidth - kDescriptionColumn, 0));
        std::string piece;
        for (; std::getline(pieces, piece); first = false)
            out << (first ? "" : "\n" + indent) << piece;
    }
    out << "\n";
}

}  // namespace

std::string RussianFormatter::make_help(const CLI::App* app, std::string name,
                                        CLI::AppFormatMode) const {
    if (name.empty()) name = app->get_name();
    std::ostringstream out;
    out << WrappedText(app->get_description(), kWidth) << "\n\n" << clitext::kUsageHeading << "\n";
    for (const clitext::UsageLine& usage : clitext::kUsageLines) {
        const std::string line = "  " + name + " " + usage.arguments;
        const std::string padding(kPurposeColumn - std::min(kPurposeColumn - 2, Characters(line)),
                                  ' ');
        out << WrappedLine(line + padding + usage.purpose, kWidth, kPurposeColumn) << "\n";
    }

    // An option without a group is no option for the user (CLI11's way of hiding one).
    std::vector<std::string> groups;
    for (const CLI::Option* option : app->get_options())
        if (!option->get_positional() && !option->get_group().empty() &&
            std::find(groups.begin(), groups.end(), option->get_group()) == groups.end())
            groups.push_back(option->get_group());
    // --help and --quiet, defined first, are listed last.
    std::stable_partition(groups.begin(), groups.end(),
                          [](const std::string& group) { return group != clitext::kGeneralGroup; });
    for (const auto& group : groups) {
        out << "\n" << group << ":\n";
        for (const CLI::Option* option : app->get_options())
            if (!option->get_positional() && option->get_group() == group)
                WriteOption(out, *option);
    }
    out << "\n" << WrappedText(app->get_footer(), kWidth) << "\n";
    return out.str();
}

}  // namespace tolvek
