// Event tables; the operations and the timer thread come with the statement hook.
#include "runtime/core/events.h"

key_event_record key_event_table[32] = {};
