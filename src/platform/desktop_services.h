#pragma once

#include <string>

// Opens a web address in the user's browser (the desktop's handler for
// http and https). Addresses without a scheme are taken as http. Anything
// else (file:, custom schemes) is refused, because the desktop's opener
// would start whatever local program claims it. False when the address is
// refused or the desktop could not open it; needs a running window
// application, and returns false without one.
bool openUrl(const std::string& url);
