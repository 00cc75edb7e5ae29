#include "core/i18n.h"

#include <libintl.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>

#include "core/catalogue_check.h"

extern "C" int _nl_msg_cat_cntr;  // glibc: bumped to drop gettext's cached lookups

namespace {

constexpr const char* kDomain = "lumisto";

// The catalogues Lumisto carries. A language is matched by its language
// part and, for Chinese, any country: the simplified catalogue serves every
// Chinese locale until a traditional one exists.
struct Catalogue {
    std::string_view language;  // "zh"
    std::string_view name;      // "zh_CN"
};
constexpr Catalogue kCatalogues[] = {{"zh", "zh_CN"}};

std::atomic<bool> g_translate{false};
std::mutex g_lock;
std::string g_language = "en";

// "zh_CN.UTF-8@latin" -> "zh"; the language part of one entry.
std::string_view languagePart(std::string_view entry) {
    const std::size_t end = entry.find_first_of("_.@");
    return entry.substr(0, end);
}

// The catalogue for one locale or language entry, or "" ("en", "C", a
// language Lumisto has no catalogue for).
std::string_view catalogueFor(std::string_view entry) {
    const std::string_view language = languagePart(entry);
    for (const Catalogue& c : kCatalogues) {
        if (language == c.language) {
            return c.name;
        }
    }
    return {};
}

bool isPlainLocale(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// The locale the messages category takes from the environment: the first
// of LC_ALL, LC_MESSAGES, LANG that is set.
std::string messagesLocale(const std::string (&environment)[4]) {
    for (int i = 1; i < 4; ++i) {
        if (!environment[i].empty()) {
            return environment[i];
        }
    }
    return {};
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Where the compiled catalogue of `language` is: the folder that
// LUMISTO_LOCALE_DIR names, else the installed locale folder beside the
// program's prefix, else the build tree while developing (the programs and
// tests run from it), else the folder the build was configured for.
std::string localeFolder(const std::string& language) {
    const std::string mo = "/" + language + "/LC_MESSAGES/" + kDomain + ".mo";
    if (const char* dir = std::getenv("LUMISTO_LOCALE_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    // An installed program: PREFIX/bin/lumisto finds PREFIX/share/locale.
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string prefix(exe, static_cast<std::size_t>(n));
        prefix.erase(prefix.rfind('/') == std::string::npos ? 0 : prefix.rfind('/'));  // PREFIX/bin
        prefix.erase(prefix.rfind('/') == std::string::npos ? 0 : prefix.rfind('/'));  // PREFIX
        if (fileExists(prefix + "/share/locale" + mo)) {
            return prefix + "/share/locale";
        }
    }
#ifdef LUMISTO_BUILD_LOCALE_DIR
    if (fileExists(std::string(LUMISTO_BUILD_LOCALE_DIR) + mo)) {
        return LUMISTO_BUILD_LOCALE_DIR;
    }
#endif
#ifdef LUMISTO_INSTALL_LOCALE_DIR
    return LUMISTO_INSTALL_LOCALE_DIR;
#else
    return "/usr/share/locale";
#endif
}

// The bytes of the compiled catalogue of `language` in `folder` ("" when
// there is none).
std::string readCatalogue(const std::string& folder, const std::string& language) {
    std::ifstream in(folder + "/" + language + "/LC_MESSAGES/" + kDomain + ".mo", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

const char* tr(const char* msgid) {
    if (!g_translate.load(std::memory_order_acquire) || msgid == nullptr || *msgid == '\0') {
        return msgid;
    }
    return dgettext(kDomain, msgid);
}

std::string trArgs(const char* msgid, std::initializer_list<std::string_view> args) {
    const std::string_view text = tr(msgid);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < args.size()) {
            out += *(args.begin() + (next - '1'));
            ++i;
        } else {
            out += '%';
        }
    }
    return out;
}

std::string resolveLanguage(std::string_view setting, const std::string (&environment)[4]) {
    if (!setting.empty() && setting != "auto") {
        return std::string(catalogueFor(setting).empty() ? "en" : catalogueFor(setting));
    }
    // gettext's order: LANGUAGE (a list, ignored under the plain C locale),
    // then the first of LC_ALL, LC_MESSAGES, LANG that is set.
    const std::string locale = messagesLocale(environment);
    if (isPlainLocale(locale)) {
        return "en";
    }
    std::string_view list = environment[0];
    // A list longer than any real one is not read to its end.
    for (int entries = 0; !list.empty() && entries < 64; ++entries) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (languagePart(entry) == "en") {
            return "en";
        }
        if (const std::string_view name = catalogueFor(entry); !name.empty()) {
            return std::string(name);
        }
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    const std::string_view name = catalogueFor(locale);
    return name.empty() ? "en" : std::string(name);
}

void setLanguage(std::string_view setting) {
    auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    const std::string environment[4] = {env("LANGUAGE"), env("LC_ALL"), env("LC_MESSAGES"), env("LANG")};
    const std::string chosen = resolveLanguage(setting, environment);
    std::lock_guard<std::mutex> guard(g_lock);
    // English is the text in the source: no catalogue is read at all. A
    // missing, damaged or truncated catalogue gives English too (gettext
    // trusts a catalogue's offsets, so such a file is never handed to it).
    const std::string folder = chosen == "en" ? std::string() : localeFolder(chosen);
    if (chosen == "en" || !isSoundCatalogue(readCatalogue(folder, chosen))) {
        g_language = "en";
        g_translate.store(false, std::memory_order_release);
        return;
    }
    g_language = chosen;
    // gettext takes the catalogue from LANGUAGE, which it honours only while
    // the messages locale is not the plain C one. C.UTF-8 is always present
    // and keeps the texts in UTF-8; it stands in when the environment's
    // locale is the C one or is not installed.
    ::setenv("LANGUAGE", chosen.c_str(), 1);
    if (isPlainLocale(messagesLocale(environment))) {
        // A later setlocale(LC_ALL, "") (a Qt application object makes one)
        // must not bring the C locale back.
        if (!environment[1].empty()) {
            ::setenv("LC_ALL", "C.UTF-8", 1);
        }
        ::setenv("LC_MESSAGES", "C.UTF-8", 1);
    }
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    if (current == nullptr || isPlainLocale(current)) {
        current = std::setlocale(LC_MESSAGES, "");
        if (current == nullptr || isPlainLocale(current)) {
            std::setlocale(LC_MESSAGES, "C.UTF-8");
        }
    }
    bindtextdomain(kDomain, folder.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    ++_nl_msg_cat_cntr;
    g_translate.store(true, std::memory_order_release);
}

std::string currentLanguage() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_language;
}
