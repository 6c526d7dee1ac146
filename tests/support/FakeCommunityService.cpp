/*
 * Runs the fake community server as a child Python process and talks to its test-only control
 * endpoints over HTTP. The constructor spawns the interpreter with output sent to server.log and
 * waits for the port file; that port builds every URL, and isRunning depends on it being nonzero.
 * control is the one HTTP path behind reset, seed, script, expireToken, release and requests; the
 * free helpers read a recorded request's header pairs.
 */
#include "support/FakeCommunityService.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// The child inherits the test process's environment through this.
extern char** environ;

namespace test_support
{
FakeCommunityService::FakeCommunityService (const juce::File& folderToUse)
    : folder (folderToUse)
{
    folder.createDirectory();
    const auto portFile = folder.getChildFile ("port");
    const auto logFile = folder.getChildFile ("server.log");
    // A stale port file would read as a server that is already up.
    portFile.deleteFile();

    const juce::String python (KXD_PYTHON3), script (KXD_FAKE_COMMUNITY_SERVER);
    const juce::String portFlag ("--port-file"), portPath (portFile.getFullPathName());
    // -I runs Python in isolated mode, ignoring PYTHON* variables and the user's site-packages;
    // the strings outlive the spawn call, so pointers into them stay valid.
    char* argv[] = { const_cast<char*> (python.toRawUTF8()),   const_cast<char*> ("-I"),
                     const_cast<char*> (script.toRawUTF8()),   const_cast<char*> (portFlag.toRawUTF8()),
                     const_cast<char*> (portPath.toRawUTF8()), nullptr };

    // posix_spawn rather than fork: the test process has threads, and the child only execs.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logFile.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // stderr becomes a copy of stdout, so both streams land in server.log for getLog.
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
    const auto spawned = posix_spawn (&pid, python.toRawUTF8(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy (&actions);
    // On failure pid and port stay 0, so isRunning is false and the destructor signals nothing.
    if (spawned != 0)
    {
        pid = 0;
        return;
    }

    // The port file is written (and renamed into place) once the server accepts connections.
    if (waitFor ([&] { return portFile.existsAsFile(); }, 30000))
        port = portFile.loadFileAsString().trim().getIntValue();
}

FakeCommunityService::~FakeCommunityService()
{
    // SIGTERM asks the server to stop; waitpid blocks until it exits and reaps it.
    if (pid > 0)
    {
        ::kill (pid, SIGTERM);
        int status = 0;
        ::waitpid (pid, &status, 0);
    }
}

juce::String FakeCommunityService::getLog() const
{
    return folder.getChildFile ("server.log").loadFileAsString();
}

juce::var FakeCommunityService::control (const juce::String& method, const juce::String& path,
                                         const juce::String& json)
{
    const bool isPost = method == "POST";
    auto url = juce::URL::createWithoutParsing (getBaseUrl() + path);
    if (isPost)
        url = url.withPOSTData (json.isEmpty() ? juce::String ("{}") : json);
    juce::WebInputStream stream (url, isPost);
    if (isPost)
        stream.withExtraHeaders ("Content-Type: application/json");
    stream.withConnectionTimeout (10000);
    // A failed connection or any status other than 200 records a non-fatal test failure here and
    // returns a void var, so callers get empty results.
    if (!stream.connect (nullptr) || stream.getStatusCode() != 200)
    {
        ADD_FAILURE_AT (__FILE__, __LINE__);
        return {};
    }
    return juce::JSON::parse (stream.readEntireStreamAsString());
}

void FakeCommunityService::reset()
{
    control ("POST", "/__test/reset");
}

void FakeCommunityService::seed (const juce::String& json)
{
    control ("POST", "/__test/seed", json);
}

void FakeCommunityService::script (const juce::String& json)
{
    control ("POST", "/__test/script", json);
}

void FakeCommunityService::expireToken (const juce::String& accessToken)
{
    // JSON::toString quotes and escapes the token; an empty token sends "{}".
    control ("POST", "/__test/expire-token",
             accessToken.isEmpty() ? juce::String ("{}")
                                   : "{\"accessToken\": " + juce::JSON::toString (accessToken) + "}");
}

void FakeCommunityService::release (const juce::String& holdName)
{
    control ("POST", "/__test/release", "{\"hold\": " + juce::JSON::toString (holdName) + "}");
}

juce::Array<juce::var> FakeCommunityService::requests()
{
    const auto reply = control ("GET", "/__test/requests");
    // A reply without a "requests" array yields an empty list.
    const auto list = reply.getProperty ("requests", {});
    if (const auto* requests = list.getArray())
        return *requests;
    return {};
}

juce::String FakeCommunityService::closedPortUrl()
{
    juce::StreamingSocket socket;
    // Port 0 lets the system pick a free port, which is closed again at once.
    socket.createListener (0, "127.0.0.1");
    const auto freePort = socket.getBoundPort();
    socket.close();
    return "http://127.0.0.1:" + juce::String (freePort);
}

juce::StringArray recordedHeaderNames (const juce::var& request)
{
    juce::StringArray names;
    const auto headerList = request.getProperty ("headers", {});
    if (const auto* headers = headerList.getArray())
        for (const auto& header : *headers)
            names.add (header[0].toString());
    return names;
}

juce::String recordedHeader (const juce::var& request, const juce::String& name)
{
    const auto headerList = request.getProperty ("headers", {});
    if (const auto* headers = headerList.getArray())
        for (const auto& header : *headers)
            if (header[0].toString().equalsIgnoreCase (name))
                return header[1].toString();
    return {};
}
} // namespace test_support
