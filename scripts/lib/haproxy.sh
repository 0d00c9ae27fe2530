# HAProxy in TCP mode in front of several distributors, for the cluster demo
# and the benchmark. Source this file, then:
#
#   haproxy_start FOLDER APP_PORT WEB_PORT "127.0.0.1:9191 127.0.0.1:9192" "127.0.0.1:8181 127.0.0.1:8182"
#       writes FOLDER/haproxy.cfg and starts HAProxy in the background;
#       sets HAPROXY_PID
#   haproxy_stop
#
# TCP mode: the application protocol and TLS pass through untouched, so
# every instance must hold the same certificate and key. A client's
# connection stays with one instance; a new one goes to the instance with
# the fewest connections that passes its health check.

haproxy_start() {
  local folder=$1 app_port=$2 web_port=$3 app_servers=$4 web_servers=$5 cfg=$1/haproxy.cfg i
  {
    echo "global"
    echo "  maxconn 4000"
    echo "defaults"
    echo "  mode tcp"
    echo "  timeout connect 2s"
    # longer than the distributor's own idle time-outs: it closes first
    echo "  timeout client 1h"
    echo "  timeout server 1h"
    # a connection refused by a stopped instance is tried on another
    echo "  option redispatch"
    echo "  retries 3"
    echo "frontend application"
    echo "  bind 127.0.0.1:$app_port"
    echo "  default_backend distributors"
    echo "backend distributors"
    echo "  balance leastconn"
    i=0
    for s in $app_servers; do
      i=$((i + 1))
      echo "  server d$i $s check inter 500ms fall 2 rise 2"
    done
    echo "frontend web"
    echo "  bind 127.0.0.1:$web_port"
    echo "  default_backend webservers"
    echo "backend webservers"
    echo "  balance leastconn"
    i=0
    for s in $web_servers; do
      i=$((i + 1))
      echo "  server w$i $s check inter 500ms fall 2 rise 2"
    done
  } > "$cfg"
  haproxy -db -f "$cfg" &
  HAPROXY_PID=$!
}

haproxy_stop() {
  if [ -n "${HAPROXY_PID:-}" ]; then
    kill "$HAPROXY_PID" 2>/dev/null || true
    wait "$HAPROXY_PID" 2>/dev/null || true
    HAPROXY_PID=
  fi
}
