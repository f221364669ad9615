// The help button's error box: ShellExecute's own failure codes as the system errors that say
// the same, in the user's language.
#include "win32/shell_execute_error.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

namespace tolvek::win {
namespace {

TEST(ShellExecuteError, EachCodeReadsAsTheFailureItIs) {
    struct Case {
        std::intptr_t code;
        unsigned long error;
    };
    for (const Case c :
         {Case{0, ERROR_NOT_ENOUGH_MEMORY}, Case{ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
          Case{ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND},
          Case{ERROR_BAD_FORMAT, ERROR_BAD_FORMAT}, Case{SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
          Case{SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY}, Case{SE_ERR_SHARE, ERROR_SHARING_VIOLATION},
          Case{SE_ERR_ASSOCINCOMPLETE, ERROR_NO_ASSOCIATION},
          Case{SE_ERR_DDETIMEOUT, ERROR_DDE_FAIL}, Case{SE_ERR_DDEFAIL, ERROR_DDE_FAIL},
          Case{SE_ERR_DDEBUSY, ERROR_DDE_FAIL}, Case{SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
          Case{SE_ERR_DLLNOTFOUND, ERROR_DLL_NOT_FOUND}}) {
        EXPECT_EQ(ShellExecuteError(c.code), c.error) << c.code;
        // None reads as a success.
        EXPECT_NE(ShellExecuteError(c.code), static_cast<unsigned long>(ERROR_SUCCESS)) << c.code;
    }
}

}  // namespace
}  // namespace tolvek::win
