// Identifiers of the window's resources: dialog templates, controls, the icon
// and the About entry's text.
#pragma once

#include <QtGlobal>

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_MAIN_DIALOG = 102;

inline constexpr int IDC_STATIC = -1;
inline constexpr int IDOK = 1;
inline constexpr int IDC_CLOSE_BUTTON = 3;
inline constexpr int IDC_TYPE = 1000;
inline constexpr int IDC_PATENTS = 1001;
inline constexpr int IDC_SAVE_FOLDER = 1003;
inline constexpr int IDC_BROWSE = 1004;
inline constexpr int IDC_USE_PROXY = 1009;
inline constexpr int IDC_PROXY_SERVER = 1010;
inline constexpr int IDC_PROXY_PORT = 1012;
inline constexpr int IDC_PROGRESS = 1020;
inline constexpr int IDC_STATUS = 1021;
inline constexpr int IDC_HELP_LINK = 1023;
inline constexpr int IDC_SERVICE = 1024;

// The window menu's About entry: "About " + product title + "(&A)...", shown
// translated in the main window's context.
inline constexpr char IDS_ABOUTBOX[] = QT_TRANSLATE_NOOP("CMainDlg", "About Quillmere(&A)...");
