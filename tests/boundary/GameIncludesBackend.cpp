// Compiled with the game's include path only: it must fail, because the game never sees the
// headers that only backends use.
#include <pk/backend/InputDelivery.h>
