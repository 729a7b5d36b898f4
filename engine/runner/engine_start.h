// What a front end does once before anything else of a job: the HTTP state
// that every job of the process shares is brought up here, so that neither
// front end reaches into the client for it.
#pragma once

// Call once from main, before any thread starts.
void StartDownloadEngine();
