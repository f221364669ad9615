#pragma once

#include <string>

#include "dictfile/sqlite_handles.h"

namespace tolvek::sqlite {

// The last failure of a connection's operations as a log shows it: SQLite's primary result
// code and its message. Every connection of the compiled file keeps its failures here, so a
// code becomes its message in one way only.
class LastError {
  public:
    // Keeps `rc`'s primary code with the connection's message for it, or SQLite's text for the
    // code when there is no connection (an open that could not even allocate one); success
    // clears both. Returns the primary code.
    int Record(sqlite3* db, int rc);
    // A code that this program gives itself, for a value it refuses before SQLite sees it:
    // kept with SQLite's text for the code.
    int Refuse(int rc);
    // A failure kept from earlier (the open's, reported again by what could not run).
    int Repeat(const LastError& earlier);
    int Code() const { return code_; }
    const std::string& Message() const { return message_; }

  private:
    int code_ = kOk;
    std::string message_;
};

}  // namespace tolvek::sqlite
