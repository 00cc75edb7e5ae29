#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Every text Lumisto shows to the user passes through `tr`: the source holds
// the English text (the message id), and the catalogue of the user's language
// gives the translation (GNU gettext, text domain "lumisto", catalogues
// compiled from po/). Texts that files or peers read (configuration
// attributes, element names, the MPRIS identity) never pass through it.
// The result lives as long as the process. Safe from any thread once the
// language is chosen.
const char* tr(const char* msgid);

// Marks a text of a constant table for the catalogue without translating
// it: the table holds the English text, and the code that shows an entry
// passes it through `tr` (the language can change after the table is made).
constexpr const char* trNoop(const char* msgid) {
    return msgid;
}

// `tr` of a text with numbered places "%1", "%2", ... filled in from `args`
// ("%%" is a percent sign). Placing is done here, not by printf, so a
// catalogue can reorder the places and a damaged one can never make a
// conversion read the wrong argument; a place without an argument stays as
// it is written.
std::string trArgs(const char* msgid, std::initializer_list<std::string_view> args);

// Chooses the language of `tr` from the "language" setting: "auto" (the
// environment as gettext reads it: LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// or a fixed language such as "zh_CN" or "en". A language without a
// catalogue gives English; every Chinese locale gets the Chinese catalogue
// until a traditional one exists. Call on the main thread, after anything
// that resets the C library's locale (Qt's application object does).
void setLanguage(std::string_view setting);

// The language `tr` speaks: "en" or the name of a catalogue ("zh_CN").
std::string currentLanguage();

// The catalogue language a setting and an environment give, without
// changing anything: `environment` holds the values of LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG in that order (empty when unset).
std::string resolveLanguage(std::string_view setting, const std::string (&environment)[4]);
