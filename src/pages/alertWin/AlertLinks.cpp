/*
 * Supplies both page addresses together, as one struct returned by value.
 */
#include "pages/alertWin/AlertLinks.h"

AlertLinks alertLinks() {
    return {};
}
