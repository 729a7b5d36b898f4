// Where the progress bar stands at each step of a job, on its range of 0 to
// 100: the worker's steps and those of a document's download.
#pragma once

inline constexpr int kProgressSessionOpen = 100; // the entry request succeeded
inline constexpr int kProgressNumberTaken = 0;   // a number is taken up (or tried again)
inline constexpr int kProgressSearched = 40;     // its search has returned
inline constexpr int kProgressResultPage = 100;  // its result page has arrived
inline constexpr int kProgressDocumentStart = 0; // its viewer request is about to go out
inline constexpr int kProgressViewerPage = 50;   // the viewer page has arrived
inline constexpr int kProgressContentLink = 75;  // the content link is read; the PDF comes next
inline constexpr int kProgressSaved = 100;       // the PDF is saved
