// What carries a link's signalling requests: the online session, through its HTTP client.
#pragma once

#include <functional>
#include <string>

#include "platform/io/json.h"

namespace velmora {

class SignalHost {
public:
    virtual ~SignalHost() = default;
    // One POST of the JSON body to url; done gets the status and the reply parsed (nullptr when the request
    // failed or the body is not JSON). A request that cannot start completes at once with status 0.
    using Done = std::function<void(int status, const Json* reply)>;
    virtual void signal_post(const std::string& url, const Json& body, Done done) = 0;
};

}  // namespace velmora
