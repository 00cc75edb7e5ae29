/*
 * Sorts one argument into a checked override, an absolute path or something left to the caller.
 */
#include "app/command_line.h"

#include <filesystem>

#include "core/settings.h"

bool takePlayerArgument(const std::vector<std::string>& args, std::size_t& i, PlayerArguments& into,
                        std::string& error) {
    const std::string& a = args[i];
    if (a == "--set" && i + 1 < args.size()) {
        Settings check;
        // Tried on scratch settings; i moves past the value only if it is accepted.
        error = applySettingOverride(args[i + 1], check);
        if (error.empty()) {
            into.overrides.push_back(args[++i]);
        }
        return true;
    }
    // A --set without a value also ends here.
    if (a.rfind("--", 0) == 0) {
        return false;
    }
    std::error_code ec;
    into.files.push_back(std::filesystem::absolute(a, ec).lexically_normal().string());
    return true;
}
