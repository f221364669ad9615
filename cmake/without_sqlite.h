// Included first in every source of the layers above src/dictfile, where nothing calls SQLite:
// a poisoned name makes SQLite's header fail to build there, even where, as on Linux, the
// header lies on the compiler's default path.
#pragma once
#pragma GCC poison sqlite3_open_v2 sqlite3_prepare_v2 sqlite3_exec sqlite3_step
