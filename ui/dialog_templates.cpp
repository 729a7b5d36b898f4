#include "ui/dialog_templates.h"

#include "settings.h"
#include "ui/resource.h"

#include <QtGlobal>

#include <initializer_list>

namespace {

using enum ControlKind;

// Creation order is tab order: Download, Close, save folder, Browse, kind,
// service, numbers, "Proxy Server", server, port.
constexpr DialogControl kMainDialogControls[] = {
    {IDOK, "IDOK", DefPushButton, "", {203, 26, 56, 14}},
    {IDC_STATIC, "IDC_STATIC", Text, QT_TRANSLATE_NOOP("CMainDlg", "Type"), {10, 29, 26, 9}},
    {IDC_STATIC, "IDC_STATIC", Text, QT_TRANSLATE_NOOP("CMainDlg", "Patents"), {10, 50, 28, 9}},
    {IDC_CLOSE_BUTTON,
     "IDC_CLOSE_BUTTON",
     PushButton,
     QT_TRANSLATE_NOOP("CMainDlg", "Close"),
     {203, 56, 56, 14}},
    {IDC_STATIC, "IDC_STATIC", Text, QT_TRANSLATE_NOOP("CMainDlg", "Save to"), {10, 162, 32, 10}},
    {IDC_SAVE_FOLDER, "IDC_SAVE_FOLDER", Edit, "", {43, 160, 104, 13}},
    {IDC_BROWSE,
     "IDC_BROWSE",
     PushButton,
     QT_TRANSLATE_NOOP("CMainDlg", "Browse..."),
     {151, 159, 56, 16}},
    {IDC_TYPE, "IDC_TYPE", DropDownList, "", {43, 26, 93, 70}},
    // The service, in the room right of the numbers under the example.
    {IDC_STATIC, "IDC_STATIC", Text, QT_TRANSLATE_NOOP("CMainDlg", "Service:"), {146, 100, 60, 9}},
    {IDC_SERVICE, "IDC_SERVICE", DropDownList, "", {146, 111, 111, 70}},
    {IDC_PATENTS, "IDC_PATENTS", RichEdit, "", {43, 48, 93, 102}},
    {IDC_USE_PROXY,
     "IDC_USE_PROXY",
     AutoCheckBox,
     QT_TRANSLATE_NOOP("CMainDlg", "Proxy Server"),
     {10, 190, 76, 10}},
    {IDC_PROXY_SERVER, "IDC_PROXY_SERVER", Edit, "", {54, 206, 63, 13}, true},
    {IDC_STATIC, "IDC_STATIC", Text, QT_TRANSLATE_NOOP("CMainDlg", "Server IP"), {9, 208, 41, 10}},
    {IDC_STATIC, "IDC_STATIC", Text, QT_TRANSLATE_NOOP("CMainDlg", "Port"), {120, 209, 25, 8}},
    {IDC_PROXY_PORT, "IDC_PROXY_PORT", Edit, "", {147, 206, 48, 13}, true},
    {IDC_STATIC,
     "IDC_STATIC",
     Text,
     QT_TRANSLATE_NOOP("CMainDlg", "Example:\nH09-123456\n2000-123456 \n2500001 "),
     {146, 50, 49, 36}},
    {IDC_STATIC,
     "IDC_STATIC",
     GroupBox,
     QT_TRANSLATE_NOOP("CMainDlg", "Input Patents"),
     {3, 12, 260, 213}},
    {IDC_PROGRESS, "IDC_PROGRESS", Progress, "", {3, 226, 260, 15}},
    {IDC_STATUS, "IDC_STATUS", Text, "", {3, 244, 259, 11}},
    {IDC_HELP_LINK,
     "IDC_HELP_LINK",
     NotifyText,
     QT_TRANSLATE_NOOP("CMainDlg", "Online Help"),
     {158, 5, 46, 9}},
};

constexpr DialogControl kAboutDialogControls[] = {
    {IDC_STATIC, "IDC_STATIC", Icon, "", {11, 17, 20, 20}},
    {IDC_STATIC, "IDC_STATIC", Text, "Quillmere V1.0", {40, 10, 129, 16}},
    {IDC_STATIC,
     "IDC_STATIC",
     Text,
     QT_TRANSLATE_NOOP("CAboutDlg", "Patent documents as PDF files."),
     {40, 34, 119, 8}},
    {IDOK, "IDOK", DefPushButton, QT_TRANSLATE_NOOP("CAboutDlg", "OK"), {175, 7, 55, 14}},
};

// The context must equal the one in the rows' QT_TRANSLATE_NOOP marks, or their translations are
// not found. With base units of 8 by 16 pixels, 269 by 263 units become 538 by 526 pixels.
constexpr DialogTemplate kMainDialog{IDD_MAIN_DIALOG,    "CMainDlg", ProductTitle, 269, 263,
                                     kMainDialogControls};
constexpr DialogTemplate kAboutDialog{IDD_ABOUTBOX, "CAboutDlg", ProductTitle,
                                      235,          55,          kAboutDialogControls};

} // namespace

const DialogTemplate& FindDialogTemplate(int id) {
    // Goes through pointers because a list of templates would hold copies, and a reference to one
    // of those would dangle after the return.
    for (const DialogTemplate* dialogTemplate : {&kMainDialog, &kAboutDialog}) {
        if (dialogTemplate->id == id) {
            return *dialogTemplate;
        }
    }
    // qFatal does not return, so no value is needed here.
    qFatal("no dialog template %d", id);
}
