/*
 * Calls ExpectJobWorker, then fetches the entry page; its text is dropped and only FetchUrl's
 * result returned.
 */
#include "client/service_session.h"

#include "client/fetch.h"
#include "engine/job/job_threads.h"
#include "settings.h"

#include <string>

bool OpenServiceSession() {
    ExpectJobWorker();
    std::string page;
    return FetchUrl("GET",
                    std::string("http://") + ServiceHost + "/Tokujitu/tjsogodb.ipdl?N0000=101", "",
                    page, "", false);
}
