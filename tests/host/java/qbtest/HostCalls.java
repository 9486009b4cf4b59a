package qbtest;

import java.util.ArrayList;

// What the native side called, in order, as "method" or "method argument".
public final class HostCalls {
    private static final ArrayList<String> calls = new ArrayList<>();
    public static String bannerHeight = "0";

    private HostCalls() {}

    public static void record(String method, String argument) {
        calls.add(argument == null ? method : method + " " + argument);
    }

    public static String[] take() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    // null makes the SDK answer a null string.
    public static void setBannerHeight(String text) {
        bannerHeight = text;
    }

    public static void fail() {
        throw new IllegalStateException("host method failed");
    }

    public static String failWithText() {
        throw new IllegalStateException("host method failed");
    }
}
