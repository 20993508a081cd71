// The event passed along with touches; it carries nothing and exists for the callbacks' signatures.
#pragma once

namespace engine {

class Event {};

}  // namespace engine
