#include "core/i18n.h"

#include <libintl.h>

const char* tr(const char* msgid) {
    return dgettext("lumisto", msgid);
}
