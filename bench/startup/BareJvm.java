// A JVM that only reports its resident set size: the floor for the host's idle memory.
public class BareJvm {
    public static void main(String[] args) throws Exception {
        for (String line : java.nio.file.Files.readAllLines(java.nio.file.Paths.get("/proc/self/status")))
            if (line.startsWith("VmRSS:")) System.out.println("bare_jvm_rss_kb " + line.replaceAll("[^0-9]", ""));
    }
}
