// The application's helper class as the library sees it. Its static methods and natives are
// filled in with the Android bridge; for now it only has to exist on the class path.
package com.thornquill;

public final class JniTestHelper {
    private JniTestHelper() {}
}
