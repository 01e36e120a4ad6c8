"""The tally of a test script's named checks: one line per check, then
"N passed, M failed"; the script fails on any failure and when no check ran
at all (a script that checked nothing proved nothing)."""
import sys
import threading
import traceback


class Results:
    """Safe to share between the scenarios of run_together."""

    def __init__(self):
        self.passed = 0
        self.failed = 0
        self._lock = threading.Lock()

    def check(self, name, condition, detail=""):
        with self._lock:
            if condition:
                self.passed += 1
                print("ok   ", name, flush=True)
            else:
                self.failed += 1
                print("FAIL ", name, detail, flush=True)
        return bool(condition)

    def run(self, name, function):
        """Runs one scenario; an exception counts as one failure."""
        try:
            function(self)
        except Exception as error:
            with self._lock:
                traceback.print_exc()
            self.check(name + " (ran to the end)", False, repr(error))

    def run_together(self, scenarios):
        """Runs (name, function) scenarios side by side, each with its own
        game and X server: most of a scenario's time is spent waiting."""
        threads = [threading.Thread(target=self.run, args=scenario) for scenario in scenarios]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    def exit_code(self):
        return 1 if self.failed or not self.passed else 0

    def finish(self):
        print("%d passed, %d failed" % (self.passed, self.failed))
        if not self.passed and not self.failed:
            print("FAIL  no check ran")
        sys.exit(self.exit_code())
