#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tolvek {

// tolvekc's --help in Russian: the description, the usage lines (one per mode, each with what
// it does), the option groups in their order, aligned by characters rather than bytes, and
// the footer. Options without a group are hidden.
class RussianFormatter : public CLI::Formatter {
  public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
};

}  // namespace tolvek
