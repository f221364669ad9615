#!/usr/bin/env bash
# The programs start on Windows 7 SP1: every DLL they import is one Windows 7 ships, and no
# function they import is one that came later (those the programs use are looked up at run
# time instead, where a missing one only changes what they do). A later function in the import
# table stops the program before its first line, with the system's "entry point not found".
# Usage: imports_test.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift

# The DLLs of a Windows 7 SP1 installation that a program like these may import.
windows7_dlls=" advapi32.dll comctl32.dll comdlg32.dll crypt32.dll gdi32.dll imm32.dll
  kernel32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll rpcrt4.dll secur32.dll shell32.dll
  shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll "
# Functions of those DLLs that Windows 8 and later added: the resolution services of 8.1 and
# 10, the precise clocks, the newer file, thread and memory calls.
later_functions=" GetDpiForWindow GetDpiForSystem GetDpiForMonitor GetSystemMetricsForDpi
  AdjustWindowRectExForDpi SetProcessDpiAwarenessContext SetThreadDpiAwarenessContext
  GetThreadDpiAwarenessContext GetWindowDpiAwarenessContext AreDpiAwarenessContextsEqual
  GetAwarenessFromDpiAwarenessContext EnableNonClientDpiScaling SystemParametersInfoForDpi
  SetProcessDpiAwareness GetProcessDpiAwareness LogicalToPhysicalPointForPerMonitorDPI
  PhysicalToLogicalPointForPerMonitorDPI GetSystemTimePreciseAsFileTime CreateFile2
  CopyFile2 GetFileInformationByName SetThreadDescription GetThreadDescription
  GetCurrentThreadStackLimits WaitOnAddress WakeByAddressSingle WakeByAddressAll
  VirtualAlloc2 MapViewOfFile3 MapViewOfFileNuma2 PrefetchVirtualMemory DiscardVirtualMemory
  OfferVirtualMemory ReclaimVirtualMemory SetFileInformationByHandleEx CreateFileMappingFromApp
  GetPackageFamilyName GetCurrentPackageFullName GetCurrentPackageId
  GetOverlappedResultEx CreateRemoteThreadEx GetProcessMitigationPolicy
  SetProcessMitigationPolicy GetSystemFirmwareTable GetFirmwareType
  SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory
  GetCurrentProcessorNumberEx GetLogicalProcessorInformationEx
  GetPointerType GetPointerInfo EnableMouseInPointer RegisterPointerInputTarget "
# SetDefaultDllDirectories, AddDllDirectory and RemoveDllDirectory are in Windows 7 only with
# KB2533623, which SP1 does not bring: they count as later here.

status=0
for program in "$@"; do
  name=$(basename "$program")
  if [ ! -f "$program" ]; then
    echo "FAIL $name: no such program $program"
    status=1
    continue
  fi
  # objdump -p: "DLL Name: X" opens each DLL's block, then one line per imported function,
  # "vma hint name" (or an ordinal only), up to the next DLL or the export tables; in English,
  # whatever the locale.
  if ! LC_ALL=C "$objdump" -p "$program" | awk -v name="$name" -v dlls="$windows7_dlls" \
    -v later="$later_functions" '
    BEGIN {
      n = split(dlls, list); for (i = 1; i <= n; i++) known[list[i]] = 1
      n = split(later, list); for (i = 1; i <= n; i++) newer[list[i]] = 1
    }
    /^\tDLL Name: / {
      dll = tolower($3); ++dllCount
      if (!(dll in known)) { print "FAIL " name " imports " dll ", which Windows 7 does not ship"; bad = 1 }
      next
    }
    /^The Export Tables/ { dll = "" }
    dll != "" && /^\t[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_]/ {
      ++functions
      if ($3 in newer) { print "FAIL " name " imports " $3 " from " dll ", which Windows 7 does not have"; bad = 1 }
    }
    END {
      if (dllCount == 0 || functions == 0) { print "FAIL " name ": objdump listed no imports"; exit 1 }
      if (bad) exit 1
      print "ok " name ": " functions " functions from " dllCount " DLLs, all in Windows 7"
    }'; then
    status=1
  fi
done
exit $status
