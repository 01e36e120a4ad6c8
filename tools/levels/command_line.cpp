/*
 * Turns argv into settings through a table of named options. Each Option's setter lambda writes
 * through a reference captured when the Option is built, so every variable it names must outlive
 * the option list and the read_options call.
 */
#include "command_line.h"

#include <cstdlib>

Option number(const std::string& name, int& to) {
    return {name, [&to](const std::string& v) {
                to = std::atoi(v.c_str());
                return true;
            }};
}

Option number(const std::string& name, uint64_t& to) {
    return {name, [&to](const std::string& v) {
                to = std::strtoull(v.c_str(), nullptr, 10);
                return true;
            }};
}

Option number(const std::string& name, double& to) {
    return {name, [&to](const std::string& v) {
                to = std::atof(v.c_str());
                return true;
            }};
}

Option text(const std::string& name, std::string& to) {
    return {name, [&to](const std::string& v) {
                to = v;
                return true;
            }};
}

Option flag(const std::string& name, bool& to) {
    return {name,
            [&to](const std::string&) {
                to = true;
                return true;
            },
            false};
}

bool read_options(int argc, char** argv, const std::vector<Option>& options, SlotBands& bands,
                  std::vector<std::string>* arguments, void (*help)(), int& status) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Reading a value advances i past it, so the loop never sees that word again; at the end
        // of argv it yields "" instead.
        const std::function<std::string()> value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        // Once parse_band_option takes a word, the option table is never consulted for it.
        if (parse_band_option(a, value, bands)) continue;
        const Option* option = nullptr;
        for (const Option& o : options)
            if (o.name == a) option = &o;
        bool ok = option != nullptr;
        if (ok) ok = option->set(option->takes_value ? value() : std::string());
        else if (arguments && (a.empty() || a[0] != '-')) {
            arguments->push_back(a);
            continue;
        }
        if (!ok) {
            help();
            // --help ends up here only when no option carries that name, and it exits 0; an
            // unknown option or a rejected value gives 2.
            status = a == "--help" ? 0 : 2;
            return false;
        }
    }
    return true;
}
