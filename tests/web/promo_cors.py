"""The sample promotion server, answering a page from another origin as a maker's server must: every
answer says any page may read it. Arguments as promo_server.py's."""
import importlib.util
import sys
from pathlib import Path

SERVER = Path(__file__).resolve().parents[2] / "tools" / "promo-server" / "promo_server.py"
spec = importlib.util.spec_from_file_location("promo_server", SERVER)
promo_server = importlib.util.module_from_spec(spec)
spec.loader.exec_module(promo_server)

plain_end_headers = promo_server.PromoHandler.end_headers


def end_headers(self):
    self.send_header("Access-Control-Allow-Origin", "*")
    plain_end_headers(self)


promo_server.PromoHandler.end_headers = end_headers

if __name__ == "__main__":
    sys.exit(promo_server.main(sys.argv[1:]))
