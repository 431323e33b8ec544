; The Windows installer, built by tools/build-windows.sh with makensis beside the zip, from the
; zip's own folder:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.2.3 -DSTAGE=<zip folder> -DFILES=<files.nsh>
;            -DOUTFILE=<setup.exe> installer.nsi
; It installs for the player alone, without administrator rights: the game goes into the
; per-user programs folder (%LOCALAPPDATA%\Programs\puchimeran), with a Start-menu entry, an entry
; among the player's installed apps, and the .replay files opened by the game with its icon, all
; under HKEY_CURRENT_USER. /S installs and uninstalls silently. The uninstaller removes the files
; and keys the installer made, one by one, and folders only when they are then empty: the
; player's replays and the game's logs (written into the folder it runs in) stay.
; It keeps what is not its own: a folder chosen with /D= or on the folder page that holds
; anything and is not this game's gets a puchimeran\ folder below it, so no file of the player's
; is replaced or, later, uninstalled; and .replay files that another program opens stay that
; program's (the game joins their "Open with" list; only a type nobody has is made the game's,
; and given back on uninstall).
; The same folder and version make the same bytes: no file times are stored, and files go in the
; order FILES lists them.

; A 64-bit installer, as the game is (and Wine runs it without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

!define NAME "ぷちめらん！"
!define KEY "puchimeran"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${KEY}"
!define CLASS "puchimeran.replay"
!define CLASSES "Software\Classes"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\puchimeran"
Icon "${STAGE}\puchimeran.ico"
UninstallIcon "${STAGE}\puchimeran.ico"
BrandingText "puchimeran ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "puchimeran"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${NAME} ${VERSION} installer"
VIAddVersionKey /LANG=0 "LegalCopyright" "MIT License"

!include LogicLib.nsh

Page directory "" "" LeaveDirectory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Explorer reads the file types again.
!macro TypesChanged
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

; $R9 is "yes" when $INSTDIR is this game's installation: the one the player's installed apps
; name, with its uninstaller there.
Function IsOurs
  StrCpy $R9 "no"
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
  ${AndIf} ${FileExists} "$INSTDIR\uninstall.exe"
    StrCpy $R9 "yes"
  ${EndIf}
FunctionEnd

; $R9 is "yes" when $INSTDIR is missing or holds nothing.
Function IsEmpty
  StrCpy $R9 "yes"
  ClearErrors
  FindFirst $R1 $R2 "$INSTDIR\*"
  ${IfNot} ${Errors}
    ${Do}
      ${If} $R2 == ""
        ${Break}
      ${EndIf}
      ${If} $R2 != "."
      ${AndIf} $R2 != ".."
        StrCpy $R9 "no"
        ${Break}
      ${EndIf}
      FindNext $R1 $R2
    ${Loop}
    FindClose $R1
  ${EndIf}
FunctionEnd

; $R9 is "yes" when the files may go into $INSTDIR: it is empty or already this game's.
Function IsFree
  Call IsOurs
  ${If} $R9 != "yes"
    Call IsEmpty
  ${EndIf}
FunctionEnd

; The folder the files go into: the chosen one when it is free, else a puchimeran folder below
; it, which must be free in its turn.
Function ChooseOwnFolder
  Call IsFree
  ${If} $R9 != "yes"
    StrCpy $INSTDIR "$INSTDIR\${KEY}"
    Call IsFree
    ${If} $R9 != "yes"
      MessageBox MB_ICONSTOP|MB_OK "$INSTDIR already holds files that are not this game's: choose another folder." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; On the folder page a folder that cannot be had is refused there, and another can be chosen.
Function LeaveDirectory
  StrCpy $R8 $INSTDIR
  Call IsFree
  ${If} $R9 != "yes"
    StrCpy $INSTDIR "$INSTDIR\${KEY}"
    Call IsFree
    StrCpy $INSTDIR $R8
    ${If} $R9 != "yes"
      MessageBox MB_ICONSTOP|MB_OK "$INSTDIR\${KEY} already holds files that are not this game's: choose another folder."
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

Section
  SetShellVarContext current
  Call ChooseOwnFolder
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start-menu entry starts the game in its own folder, as a double-click on it does.
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\puchimeran.exe" "" "$INSTDIR\puchimeran.ico" 0

  ; A .replay file opens in the game, with the game's icon, when no other program opens them (for
  ; the player or for every user); otherwise that program keeps them, and the game is among
  ; those that can open them.
  ReadRegStr $0 HKCU "${CLASSES}\.replay" ""
  ${If} $0 == ""
    ReadRegStr $0 HKLM "${CLASSES}\.replay" ""
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "${CLASS}"
    WriteRegStr HKCU "${CLASSES}\.replay" "" "${CLASS}"
    WriteRegStr HKCU "${CLASSES}\.replay" "Content Type" "application/x-puchimeran-replay"
  ${EndIf}
  WriteRegStr HKCU "${CLASSES}\.replay\OpenWithProgids" "${CLASS}" ""
  WriteRegStr HKCU "${CLASSES}\${CLASS}" "" "${NAME} replay"
  WriteRegStr HKCU "${CLASSES}\${CLASS}\DefaultIcon" "" '"$INSTDIR\puchimeran.ico"'
  WriteRegStr HKCU "${CLASSES}\${CLASS}\shell\open\command" "" '"$INSTDIR\puchimeran.exe" "%1"'

  ; The player's installed apps.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME} (puchimeran)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\puchimeran.ico"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "puchimeran"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  !insertmacro TypesChanged
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${NAME}.lnk"
  ; The type is given back only while it is still ours (another program may have taken it since);
  ; a program that had it before keeps it, and one for every user shows through again.
  ReadRegStr $0 HKCU "${CLASSES}\.replay" ""
  ${If} $0 == "${CLASS}"
    DeleteRegValue HKCU "${CLASSES}\.replay" ""
    DeleteRegValue HKCU "${CLASSES}\.replay" "Content Type"
  ${EndIf}
  DeleteRegValue HKCU "${CLASSES}\.replay\OpenWithProgids" "${CLASS}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.replay\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.replay"
  DeleteRegKey HKCU "${CLASSES}\${CLASS}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  !insertmacro TypesChanged
SectionEnd
