#pragma once

// Every text Lumisto shows to the user passes through `tr`: the source holds
// the English text (the message id), and the catalogue of the user's language
// gives the translation (GNU gettext, text domain "lumisto"). Texts that files
// or peers read (configuration attributes, element names, the MPRIS identity)
// never pass through it. The result lives as long as the process.
const char* tr(const char* msgid);
