"""The link tests of core_tests under Wine: a Windows program cannot make a
link there, so this script makes the tree (see links_test.cpp) with Unix
links, which Wine shows as Windows links, runs the tests on it, and checks
from outside that nothing beyond the tree changed."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wine import ENV, WINE, windows_path  # noqa: E402
import subprocess  # noqa: E402


def main():
    core_tests = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="quill-links-") as base:
        tree, outside = os.path.join(base, "tree"), os.path.join(base, "outside")
        os.makedirs(os.path.join(tree, "inside"))
        os.makedirs(os.path.join(outside, "sub"))
        with open(os.path.join(tree, "inside", "f.txt"), "w") as f:
            f.write("f")
        with open(os.path.join(outside, "keep.txt"), "w") as f:
            f.write("keep")
        os.symlink(outside, os.path.join(tree, "out-link"))
        os.symlink(os.path.join(outside, "nowhere.txt"), os.path.join(tree, "dangling.txt"))
        env = dict(ENV, QUILL_LINKED_TREE=windows_path(base))
        # Wine hands the variable to the Windows program as it is.
        result = subprocess.run([WINE, core_tests, "--gtest_filter=LinkedTree.*"], env=env, timeout=300)
        assert result.returncode == 0, "core_tests failed"
        assert open(os.path.join(outside, "keep.txt")).read() == "keep"
        assert os.path.isdir(os.path.join(outside, "sub"))
        assert not os.path.exists(os.path.join(outside, "nowhere.txt"))
        assert os.path.islink(os.path.join(tree, "out-link")), "Wine removes a link's target, so the link stays"
    print("links under Wine: nothing outside the tree changed")


main()
