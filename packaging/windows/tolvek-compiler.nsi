; The Windows installer: for the current user only, without administrator rights, into
; %LOCALAPPDATA%\Programs\tolvek-compiler, with a Start menu entry and an uninstaller that the
; user's list of installed programs knows. The uninstaller leaves the dictionaries the window
; compiled into dictionaries\. Neither replaces nor removes the program while its window runs.
; /S installs and uninstalls silently.
;
; packaging/windows/CMakeLists.txt builds it from the portable folder:
;   makensis -INPUTCHARSET UTF8 -DVERSION=2.00 -DSTAGE=FOLDER -DOUTFILE=SETUP.exe [-DWINDOW]
;            [-DICON=tolvek-compiler.ico] tolvek-compiler.nsi
; STAGE holds what the portable zip holds; WINDOW says that tolvek-compiler.exe is among it;
; ICON is the program's icon, for the installer and the uninstaller.

!ifndef VERSION | STAGE | OUTFILE
  !error "VERSION, STAGE and OUTFILE must be defined (-D)"
!endif

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh

!define APP "tolvek-compiler"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define SHORTCUT "$SMPROGRAMS\Компилятор словарей .tolvek.lnk"
!define PUBLISHER "tolvek developers"
; The mutex the window holds while it runs, in the user's session (src/win32/running_mark.h).
!define RUNNING_MARK "Local\tolvek-compiler.running"

Name ".tolvek compiler ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText ".tolvek compiler ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
!define WELCOME_WHO "Эта программа установит $(^NameDA) только для вас, в вашу папку программ: права администратора не нужны."
!define WELCOME_KEPT "Скомпилированные словари окно сохраняет в папку dictionaries рядом с программой; при удалении программы они остаются."
!define MUI_WELCOMEPAGE_TEXT "${WELCOME_WHO}$\r$\n$\r$\n${WELCOME_KEPT}$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef WINDOW
  !define MUI_FINISHPAGE_RUN "$INSTDIR\tolvek-compiler.exe"
!endif
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\readme.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(^NameDA) будет удалён из папки ниже. Скомпилированные словари из её папки dictionaries останутся на месте; пустая папка dictionaries будет удалена."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" ".tolvek compiler"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка .tolvek compiler ${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "${PUBLISHER}"

; The program's files cannot be replaced or removed while the window runs: the user is asked to
; close it first, again and again or to give up. A silent run gives up at once and ends with
; status 2, having changed nothing.
!macro WAIT_UNTIL_CLOSED UN
Function ${UN}WaitUntilClosed
  check:
    ; OpenMutex(SYNCHRONIZE, FALSE, name): a handle while any window of this session runs.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p .r0'
    StrCmp $0 0 closed
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(^NameDA) сейчас запущен. Закройте окно программы и нажмите «Повторить»." /SD IDCANCEL IDRETRY check
    SetErrorLevel 2
    Quit
  closed:
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

; $SMPROGRAMS and $LOCALAPPDATA are the user's own folders.
Function .onInit
  SetShellVarContext current
  Call WaitUntilClosed
FunctionEnd

Function un.onInit
  SetShellVarContext current
  Call un.WaitUntilClosed
FunctionEnd

Section "-program" SecProgram
  SetOutPath "$INSTDIR"
!ifdef WINDOW
  File "${STAGE}/tolvek-compiler.exe"
!endif
  File "${STAGE}/tolvekc.exe"
  File "${STAGE}/readme.txt"
  SetOutPath "$INSTDIR\help"
  File "${STAGE}/help/help.html"
  ; The window writes its dictionaries here when the folder exists.
  CreateDirectory "$INSTDIR\dictionaries"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

!ifdef WINDOW
  CreateShortcut "${SHORTCUT}" "$INSTDIR\tolvek-compiler.exe" "" "$INSTDIR\tolvek-compiler.exe" 0
  !define DISPLAY_ICON "$INSTDIR\tolvek-compiler.exe,0"
!else
  !define DISPLAY_ICON "$INSTDIR\uninstall.exe,0"
!endif

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" ".tolvek compiler ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "${DISPLAY_ICON}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecProgram} $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Everything the installer put in place but what the user compiled into dictionaries\. That
; folder and the program's go only when nothing is left in them.
Section "Uninstall"
  Delete "$INSTDIR\tolvek-compiler.exe"
  Delete "$INSTDIR\tolvekc.exe"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\help\help.html"
  RMDir "$INSTDIR\help"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\dictionaries"
  RMDir "$INSTDIR"
SectionEnd
