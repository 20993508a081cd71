// One in-process JVM per test process (see JvmFixture.h).
#include "support/JvmFixture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/jni/JniHelper.h"
#include "host/JvmSanitizerDefaults.h"
#include "support/TestPaths.h"

namespace {

// Guards s_output, since the VM may print from threads of its own.
std::mutex s_outputMutex;
std::string s_output;

// Formats into the stack buffer first and repeats with an exact size if that was too small. The
// first pass uses a copy of the arguments because a va_list cannot be read twice. A length of 2047
// still fits with its terminator; 2048 takes the second path, which allocates 2049 and trims the
// terminator off.
int captureVmOutput(FILE*, const char* format, va_list args) {
    char buffer[2048];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0) return n;
    std::string text;
    if (static_cast<size_t>(n) < sizeof buffer) {
        text.assign(buffer, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    // Echoed as well, so a failing test's log shows what the VM said.
    std::fputs(text.c_str(), stderr);
    std::lock_guard<std::mutex> lock(s_outputMutex);
    s_output += text;
    return n;
}

JavaVM* createVm() {
    std::string classPath = std::string("-Djava.class.path=") + testing_paths::javaClasses();
    JavaVMOption options[5];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[0].extraInfo = nullptr;
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    options[1].extraInfo = nullptr;
    // No handlers for SIGINT/SIGTERM/SIGQUIT: the test runner's signals keep their meaning.
    options[2].optionString = const_cast<char*>("-Xrs");
    options[2].extraInfo = nullptr;
    // No attach listener thread: tests need no jcmd, and its exit-time cleanup races inside the VM.
    options[3].optionString = const_cast<char*>("-XX:+DisableAttachMechanism");
    options[3].extraInfo = nullptr;
    // The JNI-defined option name for the print hook; the function pointer travels in extraInfo.
    options[4].optionString = const_cast<char*>("vfprintf");
    options[4].extraInfo = reinterpret_cast<void*>(&captureVmOutput);
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    // Must match the number of options filled in above.
    args.nOptions = 5;
    args.options = options;
    // An option the VM does not know makes creation fail instead of being silently dropped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint status = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK || !vm) {
        std::fprintf(stderr, "JvmFixture: JNI_CreateJavaVM failed with status %d\n",
                     static_cast<int>(status));
        std::abort();
    }
    // Must happen before anyone asks JniHelper for an environment.
    engine::JniHelper::setJavaVM(vm);
    return vm;
}

}  // namespace

JavaVM* JvmFixture::vm() {
    // A function-local static is initialized once even when several threads call at the same time;
    // the others wait for it.
    static JavaVM* const s_vm = createVm();
    return s_vm;
}

JNIEnv* JvmFixture::env() {
    // Makes sure the VM exists and JniHelper has it before getEnv is called.
    vm();
    return engine::JniHelper::getEnv();
}

std::string JvmFixture::vmOutput() {
    std::lock_guard<std::mutex> lock(s_outputMutex);
    return s_output;
}

void JvmFixture::clearVmOutput() {
    std::lock_guard<std::mutex> lock(s_outputMutex);
    s_output.clear();
}

// Searches a copy taken under the lock. Other VM messages do not count as warnings.
bool JvmFixture::vmOutputHasJniWarnings() {
    std::string out = vmOutput();
    return out.find("WARNING in native method") != std::string::npos ||
           out.find("FATAL ERROR in native method") != std::string::npos ||
           out.find("WARNING: JNI") != std::string::npos;
}

void JvmFixture::SetUp() {
    // The VM starts before the output is cleared, so its start-up messages are not charged to the
    // first test.
    vm();
    clearVmOutput();
}

void JvmFixture::TearDown() {
    EXPECT_FALSE(vmOutputHasJniWarnings()) << "-Xcheck:jni reported:\n" << vmOutput();
    JNIEnv* e = env();
    // ExceptionCheck is one of the few JNI calls allowed while an exception is pending. The
    // exception is described before it is cleared, and cleared so that it does not carry over into
    // the next test on this thread.
    if (e && e->ExceptionCheck()) {
        ADD_FAILURE() << "a Java exception was left pending";
        e->ExceptionDescribe();
        e->ExceptionClear();
    }
}
