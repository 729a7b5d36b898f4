// The entry request with which every job begins.
#pragma once

// Fetches the service's entry page; false with the reason in the job's message.
[[nodiscard]] bool OpenServiceSession();
