/*
 * Answers each focus query with a default-constructed FocusReport, ignoring both arguments.
 */
#include "platform/AtSpiFocusProbe.h"

namespace morvel {

FocusReport AtSpiFocusProbe::focusedElement(long long, double) { return {}; }

}
