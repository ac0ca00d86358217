#pragma once
// The desktop host's JVM: created once at start-up with the Java stand-in of the app's class.

#include <string>

namespace desktop {

// The stand-in's jar as built, and the channel account file beside the host's sources.
std::string standInClassPath();
std::string defaultChannelFile();

// Creates the JVM (once per process) and binds the stand-in's calls into the host. An empty
// channel file leaves the stand-in on its built-in account.
bool startJavaVm(const std::string& classPath, const std::string& channelFile = defaultChannelFile());

// Lets the stand-in's deleteFile delete inside the folder (the writable folder, for instance).
bool allowJavaDeleteIn(const std::string& folder);

// Set once the Java side asked the host to end (exitGame); the host's loop polls it.
bool javaExitRequested();
void clearJavaExitRequest();

}  // namespace desktop
